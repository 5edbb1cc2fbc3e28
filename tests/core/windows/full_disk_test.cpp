// A save onto a full disk, run by full_disk_test.sh in the nearly full
// folder it prepares (ORBELIN_FULL_FOLDER): a small file system holding the
// previous output, a file with two names, a filler, and a few kilobytes of
// room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

Lines sortedEntries(const std::string& folder) {
    Lines entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string saveReporting(const LineList& lines, const std::string& out) {
    try {
        saveLineFile(lines, out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The new lines do not fit beside the old file: each name keeps the old
// bytes, and the temporary is gone.
TEST(FullDisk, ASaveThatDoesNotFitIsAStreamWriteErrorLeavingEveryNameAsItWasAndNoTemporary) {
    const char* folder = std::getenv("ORBELIN_FULL_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "run by full_disk_test.sh, which prepares a full folder";
    const Lines before = sortedEntries(folder);
    ASSERT_EQ(before, (Lines{"filler", "film.sub.clean", "linked.clean", "second name.clean"}));
    LineList big;
    for (int i = 0; i < 10'000; ++i) big.append("a line that will not fit");
    for (const std::string name : {"film.sub.clean", "linked.clean"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveReporting(big, std::string(folder) + "\\" + name), "Stream write error");
        for (const std::string kept : {"film.sub.clean", "linked.clean", "second name.clean"}) {
            EXPECT_EQ(readBytes(std::string(folder) + "\\" + kept), "the previous output\r\n") << kept;
        }
        EXPECT_EQ(sortedEntries(folder), before);
    }
    // What fits is saved.
    LineList small;
    small.append("fits");
    EXPECT_EQ(saveReporting(small, std::string(folder) + "\\linked.clean"), "");
    EXPECT_EQ(readBytes(std::string(folder) + "\\linked.clean"), "fits\r\n");
    EXPECT_EQ(readBytes(std::string(folder) + "\\second name.clean"), "the previous output\r\n");
}

}  // namespace
}  // namespace orbelin
