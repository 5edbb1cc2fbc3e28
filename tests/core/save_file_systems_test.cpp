// A rewrite in place on real file systems, nearly full: it either saves the
// new lines or refuses with "Stream write error" before the first byte
// changes. Every name of the output holds one whole content afterwards,
// never new lines followed by old ones.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "line_file_helpers.hpp"
#include "loop_volume.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::LoopVolume;
using testing::Volume;

enum class Outcome { Saved, Refused };

struct RewriteCase {
    Volume volume;
    const char* situation;
    std::size_t oldBytes;
    std::size_t newBytes;
    std::uint64_t freeBytes;  // left free before the save
    Outcome outcome;
};

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A tight volume: 14 MB over 16.4 MB with about 4 MB free. Where
// overwriting needs no new blocks (ext4, tmpfs) that saves, the old content
// kept in memory; where every byte written needs a new one (btrfs: copy on
// write; XFS: the old content kept as a clone shares the blocks) or the file
// system cannot reserve (FUSE FAT), it needs room for both and is refused.
const RewriteCase kCases[] = {
    {Volume::Ext4, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Saved},
    {Volume::Tmpfs, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Saved},
    {Volume::Btrfs, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::BtrfsMixed, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::Xfs, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::FuseFat, "tight", 16'400'000, 14'000'000, 4 * kMiB, Outcome::Refused},
    // New lines larger than the old ones by more than the room left.
    {Volume::Ext4, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::Tmpfs, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::Btrfs, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::BtrfsMixed, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::Xfs, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    {Volume::FuseFat, "grows", 2'000'000, 12'000'000, 4 * kMiB, Outcome::Refused},
    // Room for the new lines and the old ones' return: saved everywhere.
    {Volume::Ext4, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    {Volume::Tmpfs, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    {Volume::Btrfs, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    {Volume::BtrfsMixed, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    {Volume::Xfs, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    {Volume::FuseFat, "roomy", 16'400'000, 14'000'000, 48 * kMiB, Outcome::Saved},
    // A file system that refuses to set a file's size to the size it has.
    {Volume::FuseFat, "same_size", 1'000'000, 1'000'000, 48 * kMiB, Outcome::Saved},
    // ...and to make a file longer (it grows only by writing): one line over
    // two, two over one.
    {Volume::FuseFat, "longer", 5, 40, 48 * kMiB, Outcome::Saved},
    {Volume::FuseFat, "shorter", 40, 5, 48 * kMiB, Outcome::Saved},
    // The room taken for a refused save is given back: 8.4 MB over 1.4 MB
    // with 4 MB free, where the reservation fails part way (on ext4 root
    // may also use the 5% kept for it, so more is asked there).
    {Volume::Ext4, "part_reserved", 1'400'000, 12'400'000, 4 * kMiB, Outcome::Refused},
    {Volume::Xfs, "part_reserved", 1'400'000, 8'400'000, 4 * kMiB, Outcome::Refused},
    {Volume::Btrfs, "part_reserved", 1'400'000, 8'400'000, 4 * kMiB, Outcome::Refused},
};

// What a refusal may leave changed: the file system's own bookkeeping
// (a journal, a btrfs tree block), never the blocks asked for.
constexpr std::uint64_t kRounding = 64 << 10;

struct Footprint {
    blkcnt_t blocks;
    std::uint64_t free;
};

Footprint footprintOf(const LoopVolume& volume, const std::string& file) {
    // btrfs counts freed extents only once they are committed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ::syncfs(fd);
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    return {st.st_blocks, volume.freeBytes()};
}

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << testing::nameOf(c.volume) << ", " << c.situation; }

std::size_t volumeMegabytes(Volume v) {
    // The smallest each mkfs accepts comfortably, and room for the roomy case.
    return v == Volume::Xfs ? 320 : v == Volume::Btrfs || v == Volume::BtrfsMixed ? 256 : 128;
}

// Lines of `bytes` bytes in all, each `tag` and a number, with CR LF.
std::string textOf(char tag, std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += tag;
        text += " line " + std::to_string(i) + " of a subtitle file\r\n";
    }
    return text;
}

class RewriteInPlace : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteInPlace, SavesWholeOrChangesNothing) {
    const RewriteCase c = GetParam();
    LoopVolume volume(c.volume, volumeMegabytes(c.volume));
    if (!volume.mounted()) GTEST_SKIP() << volume.why();
    const std::string out = volume.file("film.sub.clean");
    const std::string oldText = textOf('o', c.oldBytes);
    const std::string newText = textOf('n', c.newBytes);
    testing::writeFile(out, oldText);
    // A second name makes the save rewrite the file in place; FAT has no hard
    // links, but keeps no modes either, which takes the save there too.
    std::vector<std::string> names{out};
    if (c.volume != Volume::FuseFat) {
        std::filesystem::create_hard_link(out, volume.file("second.clean"));
        names.push_back(volume.file("second.clean"));
    }
    volume.fillLeaving("filler", c.freeBytes);
    ASSERT_LE(volume.freeBytes(), c.freeBytes + 2 * kMiB) << "could not fill the volume";
    ASSERT_GE(volume.freeBytes() + 2 * kMiB, c.freeBytes) << "filled too far";
    const Footprint before = footprintOf(volume, out);

    std::string outcome = "saved";
    try {
        saveLineFile(testing::listOfText(newText), out);
    } catch (const Error& e) {
        outcome = e.what();
    }
    EXPECT_EQ(outcome, c.outcome == Outcome::Saved ? "saved" : "Stream write error");
    for (const std::string& name : names) {
        const std::string left = testing::readFile(name);
        EXPECT_TRUE(left == (c.outcome == Outcome::Saved ? newText : oldText))
            << name << ": " << left.size() << " bytes, starting " << left.substr(0, 12) << ", "
            << (left.find("\no ") != std::string::npos && left[0] == 'n' ? "new lines followed by old ones" : "");
    }
    if (c.outcome == Outcome::Refused) {
        const Footprint after = footprintOf(volume, out);
        // ext4 may keep a block of its extent tree.
        EXPECT_LE(after.blocks * 512, before.blocks * 512 + 16 * 1024)
            << "the output kept blocks reserved for the refused save: " << before.blocks << " -> " << after.blocks;
        EXPECT_LE(before.free, after.free + kRounding) << "free space lost: " << before.free << " -> " << after.free;
    }
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(volume.file(""))) {
        const std::string name = e.path().filename().string();
        if (name != "lost+found") entries.push_back(name);
    }
    EXPECT_EQ(entries.size(), names.size() + 1) << "a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RewriteInPlace, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(testing::nameOf(info.param.volume)) + "_" + info.param.situation;
});

}  // namespace
}  // namespace orbelin

namespace orbelin {
namespace {

// overlayfs copies a file of the lower layer up when it is first opened for
// writing, by any program; without the index feature the copy has only the
// name it was opened by, so the other names keep the old lines. With
// index=on the copy keeps every name. The save cannot change which.
struct OverlayCase {
    const char* options;
    const char* secondName;  // what the lower layer's second name holds after the save
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << (*c.options ? c.options + 1 : "no index"); }

class OverlayLowerLayer : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayLowerLayer, AHardLinkIsSplitUnlessTheIndexKeepsIt) {
    const OverlayCase c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount overlayfs";
    testing::TempDir dir;
    for (const char* sub : {"lower", "upper", "work", "mnt"}) std::filesystem::create_directory(dir.file(sub));
    testing::writeFile(dir.file("lower/film.sub.clean"), "old\r\n");
    std::filesystem::create_hard_link(dir.file("lower/film.sub.clean"), dir.file("lower/second.clean"));
    const std::string options = "lowerdir=" + dir.file("lower") + ",upperdir=" + dir.file("upper") +
                                ",workdir=" + dir.file("work") + c.options;
    if (::mount("overlay", dir.file("mnt").c_str(), "overlay", 0, options.c_str()) != 0) {
        GTEST_SKIP() << "cannot mount overlayfs here (" << options << "): " << std::strerror(errno);
    }
    LineList lines;
    lines.append("new");
    std::string outcome = "saved";
    try {
        saveLineFile(lines, dir.file("mnt/film.sub.clean"));
    } catch (const Error& e) {
        outcome = e.what();
    }
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(testing::readFile(dir.file("mnt/film.sub.clean")), "new\r\n");
    EXPECT_EQ(testing::readFile(dir.file("mnt/second.clean")), c.secondName);
    ::umount2(dir.file("mnt").c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayLowerLayer,
                         ::testing::Values(OverlayCase{"", "old\r\n"}, OverlayCase{",index=on", "new\r\n"}),
                         [](const auto& info) { return info.index == 0 ? "split" : "index_keeps_both"; });

}  // namespace
}  // namespace orbelin
