// Saves over symbolic links made on the Linux side, run by links_test.sh in
// the folder it prepares (ORBELIN_LINKS_FOLDER), which then checks from
// Linux that each link saved over is now the new file and that no link's
// target changed. Wine shows a Linux link as the file it points to; the
// save's rename still replaces the link itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

std::string folderOrEmpty() {
    const char* folder = std::getenv("ORBELIN_LINKS_FOLDER");
    return folder == nullptr ? std::string() : std::string(folder);
}

Lines sortedEntries(const std::string& folder) {
    Lines entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string saveReporting(const std::string& out) {
    LineList lines;
    lines.append("new through a link");
    try {
        saveLineFile(lines, out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

const std::string kNew = "new through a link\r\n";
const Lines kTargets{"chained.clean", "plain.clean", "same.clean", "target.clean"};

// In out: sl.clean -> ../keep/target.clean, abs.clean -> (absolute)
// keep/same.clean, dangling.clean -> ../keep/nothing.clean, chain.clean ->
// chain2.clean -> ../keep/chained.clean, folder.clean -> ../keep; each
// target in keep holding "old target".
TEST(Links, ALinkAtTheNameIsReplacedByTheNewFileAndWhatItLeadsToStaysAsItWas) {
    const std::string folder = folderOrEmpty();
    if (folder.empty()) GTEST_SKIP() << "run by links_test.sh, which makes the links";
    // Wine lists no dangling link: the new file's name shows once it is there.
    Lines outNames = sortedEntries(folder + "\\out");
    ASSERT_EQ(sortedEntries(folder + "\\keep"), kTargets);
    struct Row {
        const char* name;
        bool replaced;
    };
    for (const Row& row : {Row{"sl.clean", true}, Row{"abs.clean", true}, Row{"dangling.clean", true},
                           Row{"chain.clean", true}, Row{"folder.clean", false}}) {
        SCOPED_TRACE(row.name);
        const std::string out = folder + "\\out\\" + row.name;
        EXPECT_EQ(saveReporting(out), row.replaced ? "" : "Cannot create file " + out);
        if (row.replaced) {
            EXPECT_EQ(readBytes(out), kNew);
            if (std::find(outNames.begin(), outNames.end(), row.name) == outNames.end()) outNames.push_back(row.name);
            std::sort(outNames.begin(), outNames.end());
        }
        for (const std::string& target : kTargets) {
            EXPECT_EQ(readBytes(folder + "\\keep\\" + target), "old target\r\n") << target;
        }
        EXPECT_EQ(sortedEntries(folder + "\\keep"), kTargets);  // nothing made where a link led
        EXPECT_EQ(sortedEntries(folder + "\\out"), outNames);  // no temporary left
    }
    // The rest of the chain is still the link to its file.
    EXPECT_EQ(readBytes(folder + "\\out\\chain2.clean"), "old target\r\n");
}

// A linked folder on the way to the name is a folder like any other: the
// file in it is replaced, and the folder link stays.
TEST(Links, ASaveInALinkedFolderReplacesTheFileThere) {
    const std::string folder = folderOrEmpty();
    if (folder.empty()) GTEST_SKIP() << "run by links_test.sh, which makes the links";
    EXPECT_EQ(saveReporting(folder + "\\linked folder\\plain.clean"), "");
    EXPECT_EQ(readBytes(folder + "\\keep\\plain.clean"), kNew);
}

}  // namespace
}  // namespace orbelin
