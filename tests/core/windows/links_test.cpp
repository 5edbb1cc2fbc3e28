// Saves through symbolic links made on the Linux side, run by
// links_test.sh in the folder it prepares (ORBELIN_LINKS_FOLDER), which
// then checks from Linux that each link is still a link to its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

std::string folderOrSkip() {
    const char* folder = std::getenv("ORBELIN_LINKS_FOLDER");
    return folder == nullptr ? std::string() : std::string(folder);
}

Lines sortedEntries(const std::string& folder) {
    Lines entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A replacement would move the link's target aside and delete it, and
// leave a plain file under the link's name.
TEST(Links, ASaveThroughASymbolicLinkRewritesItsTargetWhereItIs) {
    const std::string folder = folderOrSkip();
    if (folder.empty()) GTEST_SKIP() << "run by links_test.sh, which makes the links";
    // out\sl.clean -> ..\keep\target.clean and out\same.clean -> ..\keep\same.clean
    // (a target of the link's own name), both holding "old target\r\n".
    for (const std::string name : {"sl.clean", "same.clean"}) {
        LineList lines;
        lines.append("new through " + name);
        lines.append("second line, longer than the old content");
        saveLineFile(lines, folder + "\\out\\" + name);
        const std::string expected = "new through " + name + "\r\nsecond line, longer than the old content\r\n";
        EXPECT_EQ(readBytes(folder + "\\out\\" + name), expected);
    }
    EXPECT_EQ(readBytes(folder + "\\keep\\target.clean"),
              "new through sl.clean\r\nsecond line, longer than the old content\r\n");
    EXPECT_EQ(readBytes(folder + "\\keep\\same.clean"),
              "new through same.clean\r\nsecond line, longer than the old content\r\n");
    EXPECT_EQ(sortedEntries(folder + "\\out"), (Lines{"same.clean", "sl.clean"}));
    EXPECT_EQ(sortedEntries(folder + "\\keep"), (Lines{"plain.clean", "same.clean", "target.clean"}));
}

// A file reached through a linked folder is that folder's own entry: it is
// replaced as usual, and the folder link stays.
TEST(Links, ASaveInALinkedFolderReplacesTheFileThere) {
    const std::string folder = folderOrSkip();
    if (folder.empty()) GTEST_SKIP() << "run by links_test.sh, which makes the links";
    LineList lines;
    lines.append("new in the linked folder");
    saveLineFile(lines, folder + "\\linked folder\\plain.clean");
    EXPECT_EQ(readBytes(folder + "\\keep\\plain.clean"), "new in the linked folder\r\n");
}

}  // namespace
}  // namespace orbelin
