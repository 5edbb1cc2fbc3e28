// What a save does with each thing it can find at the output's name, on
// every kind of file system the tests can make: a new file is renamed over
// the name, nothing existing is written, no link is followed. After each
// save every other name under the case's folder (a second hard link, a
// link's target, the input) holds exactly what it held, and no temporary is
// left; the output's name holds the new lines, or what it held before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "folder_snapshot.hpp"
#include "loop_volume.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::LoopVolume;
using testing::readFile;
using testing::Volume;
using testing::writeFile;

// Runs the same save against a table of things that may already stand at the output's name, once
// for each kind of file system in Where. A Row lays out its own case folder and says whether the
// save must succeed. The test then takes a snapshot, loads, cleans and saves the input, takes a
// second snapshot and compares the two. A set-up that returns false means the file system cannot
// hold the case, so the row is reported and passed over. Rows keep no state between runs and work
// only on the folder handed to them.
constexpr char kInput[] = "{1}{2}new line\r\n";
constexpr char kNew[] = "new line\r\n";
constexpr char kOld[] = "the old output\r\n";
constexpr char kOutput[] = "film.sub.clean";

// An access ACL as the kernel stores it: owner rw, user 4242 r, group r,
// mask r, others nothing.
std::string accessAcl() {
    // Two 16-bit fields and one 32-bit field make 8 bytes without padding, so the array can be
    // appended as raw bytes.
    struct Item {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    // perm is the usual rwx digit: 6 is rw, 4 is r. Only the 0x02 entry names somebody, so the
    // others carry ~0u as their id. The whole value is 4 + 5 * 8 = 44 bytes.
    const Item items[] = {{0x01, 6, ~0u}, {0x02, 4, 4242}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(items), sizeof items);
    return acl;
}

// An absent ACL and a failed read both give an empty string, so either one fails the comparison
// with accessAcl(). The l variant does not follow a link left at the name.
std::string aclOf(const std::string& path) {
    char value[256];
    const ssize_t size = ::lgetxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : std::string();
}

// FS_IOC_SETFLAGS replaces the whole set, so the flags are read first and only one bit is changed.
// The read-only open matters: an immutable file cannot be opened for writing, not even by root,
// and then its flag could not be cleared again.
bool setInodeFlag(const std::string& path, int flag, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    // done stops the chain at the first failure, so flags that were never read are not written
    // back.
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return done;
}

// Reports on the name itself, link or not, with the file type still in the value; callers mask it.
// Nothing at the name gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

struct Row {
    const char* name;
    // Lays the case out in `f`; false where this file system cannot hold it.
    std::function<bool(const std::string& f)> setUp;
    bool saves;  // else "Cannot create file <output>"
    std::function<void(const std::string& f)> check = [](const std::string&) {};
};

// Built at the first call and kept for the whole run, so references to its rows stay valid. A
// row's index also names its case folder.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"nothing at the name", [](const std::string&) { return true; }, true,
         [](const std::string& f) {
             // As any program's new file is here: 0666 less the umask, or
             // what a file system without modes gives every file.
             const int probe = ::open((f + "/probe").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
             ::close(probe);
             // The probe is created after the save under the same umask, 022, so where modes are
             // kept both sides should read 0666 & ~022 = 0644.
             EXPECT_EQ(modeOf(f + "/" + kOutput) & 07777, modeOf(f + "/probe") & 07777);
             ::unlink((f + "/probe").c_str());
         }},
        {"a file: replaced by a new one",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             return true;
         },
         true},
        {"a file of the saver's: its permission bits are carried",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             // The mode is read back because a file system may accept chmod without storing the
             // bits; such a row is then not tried instead of failing.
             return ::chmod((f + "/" + kOutput).c_str(), 0640) == 0 && (modeOf(f + "/" + kOutput) & 0777) == 0640;
         },
         true, [](const std::string& f) { EXPECT_EQ(modeOf(f + "/" + kOutput) & 07777, 0640u); }},
        {"a file of the saver's with an ACL: the ACL is carried",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             const std::string acl = accessAcl();
             return ::setxattr((f + "/" + kOutput).c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
         },
         true, [](const std::string& f) { EXPECT_EQ(aclOf(f + "/" + kOutput), accessAcl()); }},
        {"a file with a second hard link: the other name keeps the old file",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             return ::link((f + "/" + kOutput).c_str(), (f + "/second.clean").c_str()) == 0;
         },
         true},
        {"a symbolic link to a file elsewhere: the link is replaced, the file untouched",
         [](const std::string& f) {
             writeFile(f + "/elsewhere/target", kOld);
             // A relative target is resolved from the link's own folder, so this leads to
             // f/elsewhere/target.
             return ::symlink("elsewhere/target", (f + "/" + kOutput).c_str()) == 0;
         },
         true},
        {"a dangling symbolic link: the link is replaced, nothing made where it pointed",
         [](const std::string& f) { return ::symlink("elsewhere/missing", (f + "/" + kOutput).c_str()) == 0; }, true},
        {"a chain of links: only the first is replaced",
         [](const std::string& f) {
             writeFile(f + "/elsewhere/precious", kOld);
             // Two hops: the output's name leads to elsewhere/middle, and that to
             // elsewhere/precious. A save that resolved either hop would change a name outside the
             // output.
             return ::symlink("precious", (f + "/elsewhere/middle").c_str()) == 0 &&
                    ::symlink("elsewhere/middle", (f + "/" + kOutput).c_str()) == 0;
         },
         true},
        {"a symbolic link to a folder: the link is replaced",
         [](const std::string& f) { return ::symlink("elsewhere", (f + "/" + kOutput).c_str()) == 0; }, true},
        {"the input under another name",
         [](const std::string& f) { return ::link((f + "/film.sub").c_str(), (f + "/" + kOutput).c_str()) == 0; },
         false},
        {"a file without any write bit (root passes the bits)",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             // For root an open for writing would succeed in spite of mode 0444, so a refusal has
             // to come from the mode bits and not from a failed open.
             return ::chmod((f + "/" + kOutput).c_str(), 0444) == 0 && (modeOf(f + "/" + kOutput) & 0222) == 0;
         },
         false},
        {"an immutable file",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             // The row's check clears the flag again, since an immutable file cannot be unlinked
             // when the folder is cleared away.
             return setInodeFlag(f + "/" + kOutput, FS_IMMUTABLE_FL, true);
         },
         false, [](const std::string& f) { setInodeFlag(f + "/" + kOutput, FS_IMMUTABLE_FL, false); }},
        {"an append-only file",
         [](const std::string& f) {
             writeFile(f + "/" + kOutput, kOld);
             // Such a file can be opened for writing only with O_APPEND and cannot be renamed over
             // or unlinked, so here too the check takes the flag off.
             return setInodeFlag(f + "/" + kOutput, FS_APPEND_FL, true);
         },
         false, [](const std::string& f) { setInodeFlag(f + "/" + kOutput, FS_APPEND_FL, false); }},
        {"a folder", [](const std::string& f) { return ::mkdir((f + "/" + kOutput).c_str(), 0755) == 0; }, false},
        {"a pipe (a writer's open would wait for a reader)",
         [](const std::string& f) { return ::mkfifo((f + "/" + kOutput).c_str(), 0666) == 0; }, false},
        {"a device",
         [](const std::string& f) { return ::mknod((f + "/" + kOutput).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         false},
        {"a socket",
         [](const std::string& f) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             const std::string path = f + "/" + kOutput;
             // sun_path is a fixed array. The >= keeps one byte for the terminator that strcpy
             // adds; a longer path leaves the row untried.
             if (path.size() >= sizeof at.sun_path) return false;
             std::strcpy(at.sun_path, path.c_str());
             // bind is what creates the name in the folder, and the name stays there after the
             // descriptor is closed.
             const bool made = ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
             ::close(s);
             return made;
         },
         false},
    };
    return table;
}

enum class Where { TemporaryFolder, Ext4, Xfs, Btrfs, Tmpfs, FuseFat, Fat };

// Also used as the suffix of the test's name, where googletest takes letters and digits but no
// spaces.
const char* nameOf(Where w) {
    switch (w) {
        case Where::TemporaryFolder: return "TemporaryFolder";
        case Where::Ext4: return "Ext4";
        case Where::Xfs: return "Xfs";
        case Where::Btrfs: return "Btrfs";
        case Where::Tmpfs: return "Tmpfs";
        case Where::FuseFat: return "FuseFat";
        case Where::Fat: return "Fat";
    }
    return "?";
}

class SaveOnFileSystems : public ::testing::TestWithParam<Where> {};

TEST_P(SaveOnFileSystems, EachThingAtTheNameIsReplacedOrRefusedAndNothingElseChanges) {
    const Where where = GetParam();
    std::unique_ptr<LoopVolume> volume;
    if (where != Where::TemporaryFolder) {
        // Fat is what remains when no comparison matches, so a new Where needs its own branch here
        // or it would run as Fat.
        const Volume kind = where == Where::Ext4     ? Volume::Ext4
                            : where == Where::Xfs    ? Volume::Xfs
                            : where == Where::Btrfs  ? Volume::Btrfs
                            : where == Where::Tmpfs  ? Volume::Tmpfs
                            : where == Where::FuseFat ? Volume::FuseFat
                                                     : Volume::Fat;
        volume = std::make_unique<LoopVolume>(kind, kind == Volume::Xfs ? 320 : kind == Volume::Btrfs ? 256 : 64);
        if (!volume->mounted()) GTEST_SKIP() << volume->why();
    }
    const std::filesystem::path base =
        volume ? std::filesystem::path(volume->file("")) : std::filesystem::temp_directory_path();
    // Declared after the volume, so it is destroyed before it.
    testing::TempDir dir(base);
    // The umask belongs to the whole process. It is fixed here so that modes do not depend on who
    // starts the tests, and put back after the loop.
    const mode_t umaskBefore = ::umask(022);
    int tried = 0;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const Row& row = rows()[i];
        SCOPED_TRACE(row.name);
        const std::string f = dir.file("case" + std::to_string(i));
        std::filesystem::create_directories(f + "/elsewhere");
        writeFile(f + "/film.sub", kInput);
        if (!row.setUp(f)) {
            std::printf("%s: cannot be made on %s, not tried\n", row.name, nameOf(where));
            continue;
        }
        ++tried;
        const std::string output = f + "/" + kOutput;
        // Taken after the set-up, so that only what the save does can show as a difference.
        const testing::Snapshot before = testing::snapshotOf(f);
        std::string result = "saved";
        try {
            const LineList source = loadLineFile(f + "/film.sub");
            LineList cleaned;
            cleanLines(source, cleaned);
            saveLineFile(cleaned, output);
        } catch (const Error& e) {
            // The error's text takes the place of "saved", so one comparison below covers both the
            // outcome and the wording.
            result = e.what();
        }
        const testing::Snapshot after = testing::snapshotOf(f);
        // Runs after the second snapshot, because a check may itself change the folder: one makes
        // a probe file, others clear inode flags.
        row.check(f);
        EXPECT_EQ(result, row.saves ? "saved" : "Cannot create file " + output);
        EXPECT_EQ(testing::changesBesides(before, after, kOutput), "");
        EXPECT_EQ(testing::faultAtName(before, after, kOutput, row.saves, kNew), "");
    }
    ::umask(umaskBefore);
    // Without this, a file system on which every set-up returned false would pass with nothing
    // tested.
    EXPECT_GT(tried, 0);
}

INSTANTIATE_TEST_SUITE_P(EachKind, SaveOnFileSystems,
                         ::testing::Values(Where::TemporaryFolder, Where::Ext4, Where::Xfs, Where::Btrfs, Where::Tmpfs,
                                           Where::FuseFat, Where::Fat),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace orbelin
