// A save onto a full disk, run by full_disk_test.sh in the nearly full
// folder it prepares (ORBELIN_FULL_FOLDER): a small file system holding the
// previous output, a filler, and a few kilobytes of room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;

TEST(FullDisk, ASaveThatDoesNotFitIsAStreamWriteErrorLeavingTheOldFileAndNoTemporary) {
    const char* folder = std::getenv("ORBELIN_FULL_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "run by full_disk_test.sh, which prepares a full folder";
    const std::string out = std::string(folder) + "\\film.sub.clean";
    ASSERT_EQ(readBytes(out), "the previous output\r\n");
    LineList big;
    for (int i = 0; i < 10'000; ++i) big.append("a line that will not fit");
    try {
        saveLineFile(big, out);
        ADD_FAILURE() << "the save did not fail";
    } catch (const WriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_EQ(readBytes(out), "the previous output\r\n");
    std::vector<std::string> entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"filler", "film.sub.clean"}));
}

}  // namespace
}  // namespace orbelin
