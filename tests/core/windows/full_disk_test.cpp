// A save onto a full disk, run by full_disk_test.sh in the nearly full
// folder it prepares (ORBELIN_FULL_FOLDER): a small file system holding the
// previous output, a file with two names, a file mostly a hole reached
// through a link from another folder (ORBELIN_OUTSIDE_FOLDER), a filler, and
// a few kilobytes of room.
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

const char* fullFolder() { return std::getenv("ORBELIN_FULL_FOLDER"); }

Lines sortedEntries(const std::string& folder) {
    Lines entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The message of the error the save of `lines` to `out` throws.
std::string writeErrorOf(const LineList& lines, const std::string& out) {
    try {
        saveLineFile(lines, out);
    } catch (const WriteError& e) {
        return e.what();
    }
    return "<no write error>";
}

const Lines kFullFolder{"filler", "film.sub.clean", "linked.clean", "second name.clean", "sparse.clean"};

TEST(FullDisk, ASaveThatDoesNotFitIsAStreamWriteErrorLeavingTheOldFileAndNoTemporary) {
    const char* folder = fullFolder();
    if (folder == nullptr) GTEST_SKIP() << "run by full_disk_test.sh, which prepares a full folder";
    const std::string out = std::string(folder) + "\\film.sub.clean";
    ASSERT_EQ(readBytes(out), "the previous output\r\n");
    LineList big;
    for (int i = 0; i < 10'000; ++i) big.append("a line that will not fit");
    EXPECT_EQ(writeErrorOf(big, out), "Stream write error");
    EXPECT_EQ(readBytes(out), "the previous output\r\n");
    EXPECT_EQ(sortedEntries(folder), kFullFolder);
}

// The new lines fit beside the old file, but not over it: the save stops
// before the file changes.
TEST(FullDisk, ARewriteInPlaceThatDoesNotFitKeepsTheOldBytesUnderEveryName) {
    const char* folder = fullFolder();
    if (folder == nullptr) GTEST_SKIP() << "run by full_disk_test.sh, which prepares a full folder";
    ULARGE_INTEGER room{};
    ASSERT_TRUE(::GetDiskFreeSpaceExW((longPath(folder) + L"\\").c_str(), &room, nullptr, nullptr));
    LineList half;
    half.append(std::string(room.QuadPart / 2, 'n'));
    const std::string out = std::string(folder) + "\\linked.clean";
    EXPECT_EQ(writeErrorOf(half, out), "Stream write error");
    EXPECT_TRUE(readBytes(out) == "the previous output\r\n") << "the file changed";
    EXPECT_TRUE(readBytes(std::string(folder) + "\\second name.clean") == "the previous output\r\n")
        << "its second name changed";
    EXPECT_EQ(sortedEntries(folder), kFullFolder);
}

// Smaller than the old file, so it looks as if it fits, but the old file
// is mostly a hole: the disk fills part way through the new lines, and the
// old content goes back.
TEST(FullDisk, ARewriteInPlaceThatFailsPartWayPutsTheOldBytesBack) {
    const char* folder = fullFolder();
    const char* outside = std::getenv("ORBELIN_OUTSIDE_FOLDER");
    if (folder == nullptr || outside == nullptr) GTEST_SKIP() << "run by full_disk_test.sh";
    std::string old = "the previous start\r\n";
    old.resize(1 << 20, '\0');
    const std::string link = std::string(outside) + "\\to sparse.clean";
    ASSERT_EQ(readBytes(link), old);
    LineList lines;
    for (int i = 0; i < 10'000; ++i) lines.append("a line that will not fit");
    EXPECT_EQ(writeErrorOf(lines, link), "Stream write error");
    EXPECT_TRUE(readBytes(link) == old) << "the link's file changed";
    EXPECT_TRUE(readBytes(std::string(folder) + "\\sparse.clean") == old) << "the file changed";
    EXPECT_EQ(sortedEntries(folder), kFullFolder);
    EXPECT_EQ(sortedEntries(outside), (Lines{"to sparse.clean"}));
}

// A volume that writes every block anew (btrfs, as ReFS or a deduplicated
// volume on Windows): overwriting takes room too, and a write that runs out
// part way could not put the old bytes back. The new bytes are fewer than
// the old, and would fit beside the kept copy on a volume that overwrites
// in place, but not here.
TEST(FullDisk, ARewriteInPlaceOnACopyOnWriteVolumeWithoutRoomForTheOldBytesReturnIsRefused) {
    const char* folder = std::getenv("ORBELIN_COW_FOLDER");
    const char* oldCopy = std::getenv("ORBELIN_COW_OLD");
    if (folder == nullptr || *folder == '\0' || oldCopy == nullptr) {
        GTEST_SKIP() << "run by full_disk_test.sh, which mounts a nearly full btrfs volume";
    }
    const std::string old = readBytes(oldCopy);
    ASSERT_EQ(old.size(), 16'079'248u);
    LineList lines;
    for (int i = 0; i < 13'997; ++i) lines.append(std::string(998, 'n'));
    lines.append(std::string(596, 'n'));  // 13,997,598 bytes with their line ends
    const std::string out = std::string(folder) + "\\linked.clean";
    EXPECT_EQ(writeErrorOf(lines, out), "Stream write error");
    for (const std::string name : {"linked.clean", "second name.clean"}) {
        const std::string now = readBytes(std::string(folder) + "\\" + name);
        EXPECT_TRUE(now == old) << name << " changed: " << now.size() << " bytes, first difference at "
                                << std::distance(old.begin(), std::mismatch(old.begin(), old.end(), now.begin(),
                                                                            now.end()).first);
    }
    EXPECT_EQ(sortedEntries(folder), (Lines{"linked.clean", "second name.clean"}));
}

}  // namespace
}  // namespace orbelin
