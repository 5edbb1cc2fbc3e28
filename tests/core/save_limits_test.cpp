// A save that cannot finish, because the disk is full, a file-size limit is
// reached or the mount is read-only, says so ("Stream write error", "Cannot
// create file") and leaves the old output as it was and no temporary; names
// as long as the system allows save again and again.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "core/stubs/posix/file_system.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Names = std::vector<std::string>;

constexpr char kOld[] = "the old output\r\n";

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

LineList manyLines(const char* line, int count) {
    LineList list;
    for (int i = 0; i < count; ++i) list.append(line);
    return list;
}

std::string saveError(const LineList& lines, const std::string& output) {
    try {
        saveLineFile(lines, output);
    } catch (const Error& e) {
        return e.what();
    }
    return "saved";
}

// Each case runs through an anonymous temporary and a named one.
class EachTemporary {
public:
    explicit EachTemporary(bool anonymous) { testing::allowAnonymousFiles(anonymous); }
    ~EachTemporary() { testing::allowAnonymousFiles(true); }
};

// Makes every write past `bytes` fail, as a full disk would, for one scope.
// SIGXFSZ keeps its default action, which ends the process: the save itself
// must keep it from doing so.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(SaveLimits, AFileSizeLimitIsAStreamWriteErrorLeavingTheOldOutputAndNoTemporary) {
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary" : "named temporary");
        const EachTemporary way(anonymous);
        TempDir dir;
        const std::string out = dir.file("film.sub.clean");
        writeFile(out, kOld);
        {
            FileSizeLimit limit(64 << 10);
            EXPECT_EQ(saveError(manyLines("a new line, many more than the old ones", 10'000), out), "Stream write error");
        }
        EXPECT_EQ(readFile(out), kOld);
        EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
        EXPECT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);  // the program's own handling is back
    }
}

TEST(SaveLimits, AnOutputWhoseFolderIsMissingOrTakesNoFilesIsCannotCreateFile) {
    TempDir dir;
    // /proc takes no new files, not even from root.
    for (const std::string& out : {dir.file("no/such/folder/x.clean"), std::string("/proc/orbelin-test.clean"),
                                   std::string("/"), dir.file("..")}) {
        EXPECT_EQ(saveError(manyLines("x", 1), out), "Cannot create file " + out);
    }
}

// A small file system of its own, full after a few blocks.
class SmallTmpfs {
public:
    SmallTmpfs() { mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0; }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
};

TEST(SaveLimits, AFullDiskIsAStreamWriteErrorLeavingTheOldOutputItsOtherNameAndNoTemporary) {
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary" : "named temporary");
        const EachTemporary way(anonymous);
        SmallTmpfs disk;
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
        const std::string out = disk.dir().file("film.sub.clean");
        writeFile(out, kOld);
        std::filesystem::create_hard_link(out, disk.dir().file("second.clean"));
        EXPECT_EQ(saveError(manyLines("a line that will not fit", 10'000), out), "Stream write error");
        EXPECT_EQ(readFile(out), kOld);
        EXPECT_EQ(readFile(disk.dir().file("second.clean")), kOld);
        EXPECT_EQ(sorted(disk.dir().entries()), (Names{"film.sub.clean", "second.clean"}));
    }
}

// A folder of the user's, mounted read-only over itself: the kernel refuses
// what the permission bits would allow.
TEST(SaveLimits, AReadOnlyMountIsCannotCreateFileAndNothingChanges) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, kOld);
    const std::string folder = dir.path().string();
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    }
    const bool readOnly = ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    std::string result = "not tried";
    if (readOnly) result = saveError(manyLines("new", 3), out);
    ::umount2(folder.c_str(), MNT_DETACH);
    if (!readOnly) GTEST_SKIP() << "cannot remount read-only here";
    EXPECT_EQ(result, "Cannot create file " + out);
    EXPECT_EQ(readFile(out), kOld);
    EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
}

TEST(SaveLimits, NamesUpToTheLongestLegalOneSaveAgainAndAgain) {
    TempDir dir;
    for (const std::size_t length : {244u, 249u}) {  // outputs of 250 and 255 bytes
        const std::string output = cleanedFileName(dir.file(std::string(length, 'n')));
        for (const bool anonymous : {true, false}) {
            const EachTemporary way(anonymous);
            EXPECT_EQ(saveError(manyLines("x", 1), output), "saved");  // creating, then replacing
            EXPECT_EQ(saveError(manyLines("y", 1), output), "saved");
            EXPECT_EQ(readFile(output), "y\r\n");
        }
    }
    const std::string tooLong = cleanedFileName(dir.file(std::string(250, 'n')));
    EXPECT_EQ(saveError(manyLines("x", 1), tooLong), "Cannot create file " + tooLong);
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(SaveLimits, AnOutputInAFolderOf4080BytesSavesAgainAndAgain) {
    TempDir dir;
    std::string folder = dir.path().string();
    while (folder.size() < 4080) {
        const std::size_t room = 4080 - folder.size() - 1;
        folder += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder.size();
    }
    ASSERT_EQ(folder.size(), 4080u);
    const std::string out = folder + "/f.sub.clean";  // 4,092 bytes, the longest path is 4,095
    for (const bool anonymous : {true, false}) {
        const EachTemporary way(anonymous);
        for (const char* line : {"first", "second", "third"}) {
            EXPECT_EQ(saveError(manyLines(line, 1), out), "saved");
            EXPECT_EQ(readFile(out), std::string(line) + "\r\n") << (anonymous ? "anonymous" : "named");
        }
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace orbelin
