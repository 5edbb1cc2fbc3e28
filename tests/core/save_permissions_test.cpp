// The file system's own rules decide what a save may write, and a save keeps
// what the output is: its owner, its links, its attributes, its name.
// Most cases run as a user who is not root, in a child process that drops
// root's rights (the kernel only knows users by number, so none is added to
// the system's user list).
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "atomic_save.hpp"
#include "core/stubs/posix/file_system.hpp"
#include "orbelin/cleaning_run.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "loop_volume.hpp"
#include "temp_dir.hpp"
#include "temporary_names.hpp"

namespace orbelin {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Names = std::vector<std::string>;

// Saves over outputs with different owners, modes, links, leases, attributes and disk limits, and
// checks what is left. The user cases form a table: set-up and check run as root, while the save
// runs in a forked child that has taken the saver's ids and sends its outcome back through a pipe
// as text. Later tests call the save directly, often once with anonymous files allowed and once
// without. Stub switches, sysctls, resource limits and helper processes outlive the statement that
// sets them, so the cases that follow count on their being put back.
constexpr uid_t kSaver = 4242;   // the user who saves
constexpr uid_t kOther = 4243;   // another user
constexpr gid_t kShared = 4300;  // a group both belong to

// Takes a copy, so the caller's list keeps its order. Folder listings come in no fixed order, and
// two of them can be compared only after this.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

LineList listOf(std::initializer_list<const char*> lines) {
    LineList list;
    for (const char* l : lines) list.append(l);
    return list;
}

// Looks at the name itself: for a symbolic link this is the link's owner and inode, not the
// target's. A failure is recorded and a zeroed struct returned, so the calling test goes on.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The owner is set before the mode because a change of owner can clear the setgid bit, and a mode
// such as 02664 would arrive as 0664. chmod follows links, so it is left out for a symbolic link;
// it would change the target's mode. That is why callers pass mode 0 for links: it is not used.
void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    if (!std::filesystem::is_symlink(path)) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
}

// Runs `action` in a child process as `uid` (group `uid`, also in kShared),
// with every signal at its default action; returns what it returns, or how
// the child died.
std::string runAs(uid_t uid, const std::function<std::string()>& action) {
    int channel[2];
    if (::pipe(channel) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // An ignored SIGPIPE is inherited through fork and would hide a death by that signal.
        std::signal(SIGPIPE, SIG_DFL);
        const gid_t groups[] = {kShared};
        // Groups first, then the group id, the user id last: once the user id is dropped, the
        // right to change the others is gone. The setres calls set the real, effective and saved
        // ids together, so the child cannot return to root. For uid 0 nothing is changed. A
        // failure ends the child with 3, which the parent reports as "<exit 3>".
        if (uid != 0 && (::setgroups(1, groups) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                         ::setresuid(uid, uid, uid) != 0)) {
            _exit(3);
        }
        std::string result;
        // An error's message travels the same way as a normal answer, so a refused save reaches
        // the test as the text it is compared with.
        try {
            result = action();
        } catch (const std::exception& e) {
            result = e.what();
        }
        (void)!::write(channel[1], result.data(), result.size());
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which would print the parent's pending output a second time.
        _exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    // Reads to the end before waiting: a child whose answer filled the pipe would block in write
    // while the parent blocked in waitpid. The end comes only when no process holds the write end,
    // hence the close before the loop.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // How the child died counts for more than any text it sent. A child stopped by its alarm, for
    // example, gives "<killed by ALRM>".
    if (WIFSIGNALED(status)) return "<killed by " + std::string(sigabbrev_np(WTERMSIG(status))) + ">";
    if (WEXITSTATUS(status) != 0) return "<exit " + std::to_string(WEXITSTATUS(status)) + ">";
    return result;
}

// The whole road of one file through the core: load, clean, save next to it.
std::string cleanAndSave(const std::string& input) {
    const LineList source = loadLineFile(input);
    LineList cleaned;
    cleanLines(source, cleaned);
    saveLineFile(cleaned, cleanedFileName(input));
    return "saved";
}

// Sets a sysctl for one scope and puts it back.
class Sysctl {
public:
    // Members are initialised in the order they are declared, path_ before saved_, so the old
    // value is read through path_ after the argument has been moved from.
    Sysctl(std::string path, const std::string& value) : path_(std::move(path)), saved_(readFile(path_)) {
        writeFile(path_, value);
        // The value is read back since a write under /proc may be refused or have no effect. The
        // kernel adds a newline, so "1" returns as "1\n".
        ok_ = readFile(path_) == value + "\n";
    }
    ~Sysctl() {
        // An empty saved_ means the setting could not be read, and then there is nothing to put
        // back.
        if (!saved_.empty()) writeFile(path_, saved_);
    }
    [[nodiscard]] bool ok() const { return ok_; }

private:
    std::string path_;
    std::string saved_;
    bool ok_ = false;
};

// One output case: its folder and files are set up as root, the input
// "film.sub" beside the output is cleaned and saved as the saver, and what
// is left is checked as root.
struct OutputCase {
    const char* name;
    std::function<void(const std::string& folder)> setUp;
    bool saves;  // otherwise "Cannot create file" with the output's name
    std::function<void(const std::string& folder)> check;
    // Most rows leave this out. The rows about root end with 0, and runAs then keeps root's
    // rights.
    uid_t saver = kSaver;
};

// Programs a case's set-up starts, ended once its save is done.
std::vector<pid_t>& caseHelpers() {
    // One list for the whole process, so that a set-up can add a helper and the test can end it
    // without passing the list through every lambda.
    static std::vector<pid_t> helpers;
    return helpers;
}

void endCaseHelpers() {
    // Each helper is waited for after the kill, so its leases are gone when this returns. The list
    // is cleared afterwards, because a number left in it could later belong to another process.
    for (const pid_t helper : caseHelpers()) {
        ::kill(helper, SIGKILL);
        ::waitpid(helper, nullptr, 0);
    }
    caseHelpers().clear();
}

// Why a case's set-up found it cannot be tried here; empty if it can.
std::string& caseCannotRun() {
    // Set inside a set-up, which returns nothing. The test reads it straight after the set-up and
    // empties it when it skips.
    static std::string reason;
    return reason;
}

// A program of user `uid` holding a read lease (F_SETLEASE) on each of
// `paths`, as the owner of a file may take one; it ignores the break notice,
// so a writer's open would wait the whole lease-break time (45 s) for it.
void holdLeases(uid_t uid, const Names& paths) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // SIGIO is the signal that announces a lease break. Its default action would end the
        // holder, and the lease with it.
        std::signal(SIGIO, SIG_IGN);
        // The group id goes first, while the process may still change it. ok gathers the result of
        // every step, and a single byte carries it to the parent.
        char ok = ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
        for (const std::string& path : paths) {
            // The descriptor is left open on purpose: the lease lasts only as long as the open
            // file.
            const int fd = ::open(path.c_str(), O_RDONLY);
            ok = ok && fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
        }
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    caseHelpers().push_back(holder);
    char ok = 0;
    // Waits for the holder's byte, so every lease is in place before the set-up returns and the
    // save cannot get ahead of it. A zero byte or a holder that ended early makes the case a skip,
    // not a failure.
    if (::read(ready[0], &ok, 1) != 1 || !ok) caseCannotRun() = "no lease can be taken here (fs.leases-enable?)";
    ::close(ready[0]);
}

// Files named as our temporaries, as user kOther plants them (mode 666),
// each with that user's lease on it.
Names plantLeasedTemporaries(const std::string& folder) {
    Names planted;
    for (int i = 0; i < 3; ++i) {
        planted.push_back(folder + "/" + temporaries::freshName());
        writeFile(planted.back(), "planted\n");
        own(planted.back(), kOther, kOther, 0666);
    }
    // The leases come last: a read lease is granted only while nobody has the file open for
    // writing, and the files are written just above.
    holdLeases(kOther, planted);
    return planted;
}

// The content shows that no planted file was written, and the count that none was removed and no
// further name with this prefix was added.
void expectPlantedTemporaries(const std::string& folder) {
    std::size_t planted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".orbelin-", 0) != 0) continue;
        ++planted;
        EXPECT_EQ(readFile(entry.path()), "planted\n");
    }
    EXPECT_EQ(planted, 3u);
}

constexpr char kInput[] = "{1}{2}new line\r\n";
constexpr char kOld[] = "the old output\r\n";

// The input stays root's with mode 0644, so any saver can read it and only root can write it. The
// folder is given away last, and its mode is set by chmod, so the umask has no say in bits such as
// 01777 or 02775.
void folderWithInput(const std::string& folder, uid_t uid, gid_t gid, mode_t mode) {
    std::filesystem::create_directory(folder);
    writeFile(folder + "/film.sub", kInput);
    own(folder + "/film.sub", 0, 0, 0644);
    own(folder, uid, gid, mode);
}

void oldOutput(const std::string& folder, uid_t uid, gid_t gid, mode_t mode) {
    writeFile(folder + "/film.sub.clean", kOld);
    own(folder + "/film.sub.clean", uid, gid, mode);
}

// A case is known by its index here, which is the test's parameter. The size is asked for when the
// tests are registered, before any folder exists, so a row holds lambdas and does no work while
// the table is built.
const std::vector<OutputCase>& outputCases() {
    static const std::vector<OutputCase> cases = {
        {"a link planted by another user in a sticky folder, to the saver's file",
         [](const std::string& f) {
             // The home folder stands beside the case folder and belongs to the saver, who could
             // write .bashrc directly. What the row expects to be refused is the way there through
             // kOther's link.
             std::filesystem::create_directory(f + "-home");
             writeFile(f + "-home/.bashrc", "victim's own\n");
             own(f + "-home/.bashrc", kSaver, kSaver, 0644);
             own(f + "-home", kSaver, kSaver, 0755);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-home/.bashrc", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "-home/.bashrc"), "victim's own\n");
             EXPECT_EQ(statOf(f + "-home/.bashrc").st_uid, kSaver);
             EXPECT_TRUE(std::filesystem::is_symlink(f + "/film.sub.clean"));
         }},
        {"a link planted by another user in a sticky folder, to a file not there yet",
         [](const std::string& f) {
             std::filesystem::create_directory(f + "-home");
             // The saver may create files in this folder, so following the link would succeed in
             // making .profile; the check looks for exactly that.
             own(f + "-home", kSaver, kSaver, 0755);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-home/.profile", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false, [](const std::string& f) { EXPECT_FALSE(std::filesystem::exists(f + "-home/.profile")); }},
        {"the saver's own link in a sticky folder",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             oldOutput(f, kSaver, kSaver, 0644);
             // The old output becomes the link's target under another name. Link and target are
             // both the saver's, so here the new lines are expected in real.clean, with the link
             // still standing.
             std::filesystem::rename(f + "/film.sub.clean", f + "/real.clean");
             std::filesystem::create_symlink("real.clean", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kSaver, kSaver, 0);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/real.clean"), "new line\r\n");
             EXPECT_TRUE(std::filesystem::is_symlink(f + "/film.sub.clean"));
         }},
        {"a read-only file in a writable folder",
         [](const std::string& f) {
             folderWithInput(f, kSaver, kSaver, 0755);
             // The folder would let the saver rename a new file over this one. The row expects the
             // file's own mode, 0444, to decide.
             oldOutput(f, kSaver, kSaver, 0444);
         },
         false, [](const std::string& f) { EXPECT_EQ(readFile(f + "/film.sub.clean"), kOld); }},
        {"a writable file in a read-only folder",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 0755);
             // In root's 0755 folder the saver can create no name, neither a temporary nor a new
             // output, so the save can succeed only by writing into the existing file.
             oldOutput(f, kSaver, kSaver, 0644);
         },
         true, [](const std::string& f) { EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n"); }},
        {"a new file in a read-only folder", [](const std::string& f) { folderWithInput(f, 0, 0, 0755); }, false,
         [](const std::string& f) { EXPECT_FALSE(std::filesystem::exists(f + "/film.sub.clean")); }},
        {"another user's read-only file in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             // The saver can add and rename files here through kShared, but mode 0644 gives that
             // group only reading on kOther's file. Being able to replace the file is not taken as
             // leave to do so.
             oldOutput(f, kOther, kShared, 0644);
         },
         false,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), kOld);
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_uid, kOther);
         }},
        {"another user's group-writable file in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             // The group's write bit lets the saver write the file. A new file made by the saver
             // could not be given to kOther, so the owner and mode 0664 are checked along with the
             // lines.
             oldOutput(f, kOther, kShared, 0664);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_uid, kOther);
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_mode & 07777, 0664u);
         }},
        {"the saver's setgid file of the shared group, in a setgid folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kSaver, kShared, 02664);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_mode & 07777, 02664u) << "the setgid bit was dropped";
         }},
        // fchmod drops the bit without a word for a user outside the group:
        // rewritten in place, where what happens to the bit is the kernel's
        // rule for any program writing the file.
        {"the saver's setgid file of a group the saver is not in, in a setgid folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kOther, 02777);
             // The saver owns the file and may write it, but is in neither kOther's group nor any
             // other that could keep the setgid bit on a new file.
             oldOutput(f, kSaver, kOther, 02664);
             // Set-up and check share nothing but the folder's name, so the inode number is passed
             // on in a file beside the folder.
             writeFile(f + "-inode", std::to_string(statOf(f + "/film.sub.clean").st_ino));
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             EXPECT_EQ(std::to_string(statOf(f + "/film.sub.clean").st_ino), readFile(f + "-inode"))
                 << "replaced without its setgid bit";
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_gid, kOther);
         }},
        {"the saver's file in a shared group folder, group of its own",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             // A file created in this setgid folder gets the group kShared. Without a change back
             // to kSaver, the group's read bit in 0640 would open the new lines to every member of
             // kShared.
             oldOutput(f, kSaver, kSaver, 0640);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_gid, kSaver);
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_mode & 07777, 0640u);
         }},
        {"root, through a link another user planted in a sticky folder, to a file only root may read",
         [](const std::string& f) {
             std::filesystem::create_directory(f + "-root");
             writeFile(f + "-root/secret", "root's own\n");
             // Mode 0600 and owner root: the saver of the other rows could not write here anyway,
             // so this row runs as root, for whom file modes are no hindrance.
             own(f + "-root/secret", 0, 0, 0600);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-root/secret", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "-root/secret"), "root's own\n");
             EXPECT_EQ(statOf(f + "-root/secret").st_mode & 07777, 0600u);
             EXPECT_TRUE(std::filesystem::is_symlink(f + "/film.sub.clean"));
         },
         0},
        {"root, through a dangling link another user planted in a sticky folder",
         [](const std::string& f) {
             std::filesystem::create_directory(f + "-root");
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-root/made", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false, [](const std::string& f) { EXPECT_FALSE(std::filesystem::exists(f + "-root/made")); }, 0},
        {"root, and a file another user put in a sticky folder first",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             // Mode 0666 lets anybody write, and the file's owner is neither the saver nor the
             // owner of the sticky folder. Those two facts together are what the row expects to be
             // refused.
             oldOutput(f, kOther, kOther, 0666);
         },
         false,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), kOld);
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_uid, kOther);
         },
         0},
        {"the folder owner's file in a sticky folder",
         [](const std::string& f) {
             folderWithInput(f, kOther, kOther, 01777);
             // The same mode as in the row before, but the file belongs to the folder's owner, and
             // here the save is expected to go through. The saver cannot replace another's file in
             // a sticky folder, so the file keeps its owner.
             oldOutput(f, kOther, kOther, 0666);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             EXPECT_EQ(statOf(f + "/film.sub.clean").st_uid, kOther);
         }},
        {"another user's file with that user's lease on it",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kOther, kShared, 0664);
             // Mode 0664 and the shared group would let the saver write, so the lease alone stands
             // in the way. The save has to give up with its error instead of waiting for the
             // holder.
             holdLeases(kOther, {f + "/film.sub.clean"});
         },
         false, [](const std::string& f) { EXPECT_EQ(readFile(f + "/film.sub.clean"), kOld); }},
        {"temporaries with leases another user planted in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kSaver, kSaver, 0644);
             // The returned names are not needed: the test and the check find the planted files
             // again by their prefix.
             plantLeasedTemporaries(f);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             expectPlantedTemporaries(f);
         }},
        {"temporaries with leases another user planted in a sticky folder",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             oldOutput(f, kSaver, kSaver, 0644);
             // The folder is root's and sticky, so the saver could not remove kOther's planted
             // files even by trying.
             plantLeasedTemporaries(f);
         },
         true,
         [](const std::string& f) {
             EXPECT_EQ(readFile(f + "/film.sub.clean"), "new line\r\n");
             expectPlantedTemporaries(f);
         }},
    };
    return cases;
}

class SaveAsUser : public ::testing::TestWithParam<std::size_t> {};

// Sorted, so that the lists from before and after a save can be compared as a whole.
Names temporariesIn(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".orbelin-", 0) == 0) names.push_back(name);
    }
    return sorted(names);
}

// Each case runs with the kernel's protections for shared folders on, and
// off (as on many machines and in containers), where the save keeps the
// same rules itself.
TEST_P(SaveAsUser, TheKernelDecidesAndNothingElseChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to set up files of several users and then drop to one";
    const OutputCase& c = outputCases()[GetParam()];
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The saver has to pass through this folder to reach the case folders made in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Asked as the saver, because root would be let through in any case. The answer also covers
    // the folders above this one.
    if (runAs(kSaver, [&] { return std::string(::access(dir.path().c_str(), X_OK) == 0 ? "ok" : "no"); }) != "ok") {
        GTEST_SKIP() << "user " << kSaver << " cannot reach " << dir.path() << " (set TMPDIR to a folder all may enter)";
    }
    int rounds = 0;
    for (const char* protection : {"1", "0"}) {
        // Both settings hold for the whole machine. The destructors put them back at the end of
        // each round, also when the round is left by continue or by a skip.
        Sysctl protectedLinks("/proc/sys/fs/protected_symlinks", protection);
        Sysctl protectedFiles("/proc/sys/fs/protected_regular", protection);
        if (!protectedLinks.ok() || !protectedFiles.ok()) {
            std::printf("cannot set fs.protected_symlinks and fs.protected_regular to %s here: not tried so\n", protection);
            continue;
        }
        ++rounds;
        SCOPED_TRACE(std::string("fs.protected_symlinks and fs.protected_regular = ") + protection);
        // Each round has its own folder, so the second does not start from what the first one
        // saved.
        const std::string folder = dir.file(std::string("case-") + protection);
        c.setUp(folder);
        if (!caseCannotRun().empty()) {
            endCaseHelpers();
            // The exchange empties the reason as it is read; otherwise every later case would be
            // skipped for it.
            GTEST_SKIP() << std::exchange(caseCannotRun(), "");
        }
        // Listed after the set-up, so planted temporaries belong to what must still be there
        // afterwards.
        const Names planted = temporariesIn(folder);
        const std::string input = folder + "/film.sub";
        // A save that waits on another user (a lease: 45 s) is stopped well before.
        EXPECT_EQ(runAs(c.saver,
                        [&] {
                            ::alarm(20);
                            // The alarm belongs to the child alone. If it rings, the answer is
                            // "<killed by ALRM>", which matches neither expected text.
                            return cleanAndSave(input);
                        }),
                  c.saves ? "saved" : "Cannot create file " + cleanedFileName(input));
        // The lease holders are ended before the check opens the files.
        endCaseHelpers();
        c.check(folder);
        EXPECT_EQ(temporariesIn(folder), planted) << "a temporary left, or another's taken";
    }
    if (rounds == 0) GTEST_SKIP() << "cannot set fs.protected_symlinks and fs.protected_regular here";
}

INSTANTIATE_TEST_SUITE_P(Outputs, SaveAsUser, ::testing::Range<std::size_t>(0, outputCases().size()),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold no spaces or punctuation: "a read-only file in
                             // a writable folder" becomes "areadonlyfileinawritablefolder". Two
                             // cases that differ only in punctuation would get the same name.
                             for (const char* c = outputCases()[info.param].name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

TEST(SavePreserves, ASecondHardLinkSeesTheNewLines) {
    TempDir dir;
    writeFile(dir.file("film.sub.clean"), kOld);
    std::filesystem::create_hard_link(dir.file("film.sub.clean"), dir.file("elsewhere.clean"));
    // A replacement would give this name a new inode and leave the other name with the old lines.
    // An unchanged number shows that the file itself was written.
    const ino_t inode = statOf(dir.file("film.sub.clean")).st_ino;
    saveLineFile(listOf({"new"}), dir.file("film.sub.clean"));
    EXPECT_EQ(readFile(dir.file("film.sub.clean")), "new\r\n");
    EXPECT_EQ(readFile(dir.file("elsewhere.clean")), "new\r\n");
    EXPECT_EQ(statOf(dir.file("film.sub.clean")).st_ino, inode);
    EXPECT_EQ(dir.entries().size(), 2u);
}

// An access ACL that also lets user kSaver read and write, as the kernel stores it.
std::string aclWithNamedUser() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    // User kSaver gets rw, and the mask, also 6, leaves that in force. The owning group and
    // everybody else may only read.
    const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, kSaver}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

TEST(SavePreserves, AnAclAndUserAttributesAreKept) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, kOld);
    const std::string acl = aclWithNamedUser();
    if (::setxattr(out.c_str(), "user.origin", "kept", 4, 0) != 0 ||
        ::setxattr(out.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "this file system takes no ACLs or user attributes: " << std::strerror(errno);
    }
    // Read after the ACL is set, because the group bits then show the mask: owner 6, mask 6,
    // others 4 make 0664, although the owning group itself has only 4.
    const mode_t mode = statOf(out).st_mode;
    // The second pass saves over what the first one left, so an attribute lost on either road
    // shows.
    for (const bool anonymous : {true, false}) {
        testing::allowAnonymousFiles(anonymous);
        saveLineFile(listOf({"new"}), out);
        testing::allowAnonymousFiles(true);
        EXPECT_EQ(readFile(out), "new\r\n");
        EXPECT_EQ(attribute(out, "user.origin"), "kept");
        EXPECT_EQ(attribute(out, "system.posix_acl_access"), acl);
        EXPECT_EQ(statOf(out).st_mode, mode);
    }
    EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
}

// -1 stands for flags that could not be read, which keeps that apart from a file with none set.
int inodeFlags(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (fd >= 0) ::close(fd);
    return flags;
}

// Replaces the whole set, so callers pass the flags they read with the new ones added.
bool setInodeFlags(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return set;
}

// chattr's flags: a replacement has the old file's (+d +A +S), not those its
// folder would give a new file. Needs a file system with flags (tmpfs has few).
TEST(SavePreserves, InodeFlagsAreTheOldFilesAndNotTheFolders) {
    testing::LoopVolume volume(testing::Volume::Ext4, 32);
    if (!volume.mounted()) GTEST_SKIP() << volume.why();
    struct FlagsCase {
        const char* name;
        int file;
        int folder;
    };
    const FlagsCase cases[] = {
        {"+d +A", FS_NODUMP_FL | FS_NOATIME_FL, 0},
        {"+S", FS_SYNC_FL, 0},
        {"none, in a +d +A folder", 0, FS_NODUMP_FL | FS_NOATIME_FL},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two numbers keep the folders apart: the cases become "192-0", "8-0" and "0-192".
        const std::string folder = volume.file(std::to_string(c.file) + "-" + std::to_string(c.folder));
        std::filesystem::create_directory(folder);
        const std::string out = folder + "/film.sub.clean";
        writeFile(out, kOld);
        // Flags the file system sets by itself are part of this value, so the last check can
        // compare the whole set exactly.
        const int plain = inodeFlags(out);
        ASSERT_NE(plain, -1);
        ASSERT_TRUE(setInodeFlags(out, plain | c.file)) << std::strerror(errno);
        // The folder gets its flags after the old file was written, so the old file did not
        // inherit them. A new file made by the save would.
        ASSERT_TRUE(setInodeFlags(folder, inodeFlags(folder) | c.folder)) << std::strerror(errno);
        const ino_t old = statOf(out).st_ino;
        saveLineFile(listOf({"new"}), out);
        EXPECT_EQ(readFile(out), "new\r\n");
        // A file written in place keeps its flags without any help, and the check below would then
        // prove nothing.
        EXPECT_NE(statOf(out).st_ino, old) << "not replaced: the flags were not tried";
        EXPECT_EQ(inodeFlags(out), plain | c.file);
    }
}

TEST(SavePreserves, AnAclTheFolderWouldGiveANewFileIsNotAdded) {
    TempDir dir;
    const std::string acl = aclWithNamedUser();
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, kOld);  // before the folder has a default ACL
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "this file system takes no ACLs: " << std::strerror(errno);
    }
    saveLineFile(listOf({"new"}), out);
    // A file created in this folder now receives the default ACL. The old output has none, so its
    // replacement must not show one either.
    EXPECT_EQ(attribute(out, "system.posix_acl_access"), "<none>");
}

TEST(SaveRefuses, APipeWhoseReaderLeavesIsAnErrorNotADeath) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    ASSERT_EQ(::mkfifo(out.c_str(), 0666), 0);
    // Run in a child, where SIGPIPE has its default action: a save that died of it would come back
    // as "<killed by PIPE>" and not end the test program. With uid 0 the ids stay as they are.
    const std::string result = runAs(0, [&] {
        // A reader that takes a little and goes away.
        const int reader = ::open(out.c_str(), O_RDONLY | O_NONBLOCK);
        std::thread leaving([reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            char some[100];
            (void)!::read(reader, some, sizeof some);
            ::close(reader);
        });
        LineList big;
        // 100,000 lines of 17 characters and a line end make 1.9 MB, far more than a pipe holds by
        // default, so a writer could not finish before the reader leaves.
        for (int i = 0; i < 100'000; ++i) big.append("a line for nobody");
        std::string outcome = "saved";
        // The error is caught inside the lambda so that the thread is joined on this road too;
        // destroying a thread that is still joinable ends the program.
        try {
            saveLineFile(big, out);
        } catch (const Error& e) {
            outcome = e.what();
        }
        leaving.join();
        return outcome;
    });
    EXPECT_EQ(result, "Cannot create file " + out);
}

TEST(SaveRefuses, DevicesAreNoOutputs) {
    // The two behave differently when written, /dev/full failing with a full disk and /dev/null
    // taking everything. Both must end in the same CreateError, so the outcome cannot depend on a
    // write.
    for (const char* device : {"/dev/full", "/dev/null"}) {
        try {
            saveLineFile(listOf({"x"}), device);
            ADD_FAILURE() << device << " was written";
        } catch (const CreateError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Cannot create file ") + device);
        }
    }
}

// An owner the file system cannot take, in the words each kind of file system uses.
class OwnerChangeFails : public ::testing::TestWithParam<int> {
protected:
    // Runs also after a skip or a failed assertion, so the switches do not reach the next test.
    void TearDown() override {
        testing::failOwnerChangesWith(0);
        testing::allowAnonymousFiles(true);
    }
};

TEST_P(OwnerChangeFails, TheSaveGoesOnInPlaceAndLeavesNoTemporary) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, kOld);
    // The output belongs to kSaver and not to the user running the test, so a replacement would
    // need a change of owner, which is the step made to fail below.
    if (::chown(out.c_str(), kSaver, kSaver) != 0) GTEST_SKIP() << "cannot give a file to another user here";
    for (const bool anonymous : {true, false}) {
        testing::allowAnonymousFiles(anonymous);
        testing::failOwnerChangesWith(GetParam());
        std::string outcome = "saved";
        try {
            // Each pass writes its own text, so the second cannot succeed on what the first one
            // left.
            saveLineFile(listOf({anonymous ? "new" : "newer"}), out);
        } catch (const Error& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, "saved");
        EXPECT_EQ(readFile(out), anonymous ? "new\r\n" : "newer\r\n");
        EXPECT_EQ(statOf(out).st_uid, kSaver);
        EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, OwnerChangeFails, ::testing::Values(ENOSYS, EOPNOTSUPP, EPERM, EINVAL, EIO),
                         [](const auto& info) { return std::string(strerrorname_np(info.param)); });

TEST(SaveLongPaths, AnOutputInAFolderOf4080BytesSavesAgainAndAgain) {
    TempDir dir;
    std::string folder = dir.path().string();
    // Each turn adds a slash and at most 200 letters, well under the 255 bytes a single name may
    // have. The last turn takes what remains: at 4,000 bytes room is 79, and 4000 + 1 + 79 gives
    // 4080.
    while (folder.size() < 4080) {
        const std::size_t room = 4080 - folder.size() - 1;
        folder += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder.size();
    }
    ASSERT_EQ(folder.size(), 4080u);
    // A temporary named ".orbelin-" and 16 letters needs 4080 + 1 + 25 = 4,106 bytes as a full
    // path, which is over the limit although the output's own path fits.
    const std::string out = folder + "/f.sub.clean";  // 4,092 bytes, the longest path is 4,095
    for (const bool anonymous : {true, false}) {
        testing::allowAnonymousFiles(anonymous);
        // Saving three times shows that the road works over an existing output as well as for a
        // new one.
        for (const char* line : {"first", "second", "third"}) {
            saveLineFile(listOf({line}), out);
            EXPECT_EQ(readFile(out), std::string(line) + "\r\n") << (anonymous ? "anonymous" : "named");
        }
        testing::allowAnonymousFiles(true);
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1u);
}

// Makes every write past `bytes` fail, as a full disk would, for one scope.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// The limit also stops the new lines where they are gathered, before the
// file is touched; a write that fails part way through the file itself is
// the full disk below.
TEST(SaveInPlace, AFileSizeLimitIsAStreamWriteErrorLeavingTheOldContent) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    std::string old;
    // The 200 lines come to 5,490 bytes, so the limit set below is 6,490.
    for (int i = 0; i < 200; ++i) old += "line " + std::to_string(i) + " of the old output\r\n";
    writeFile(out, old);
    std::filesystem::create_hard_link(out, dir.file("second.clean"));  // so the save is in place
    LineList big;
    // At 41 bytes a line with its line end, this is 410,000 bytes, far past the limit.
    for (int i = 0; i < 10'000; ++i) big.append("a new line, many more than the old ones");
    {
        // The limit holds for the whole process, so the block ends it before the checks run.
        FileSizeLimit limit(old.size() + 1000);
        try {
            saveLineFile(big, out);
            ADD_FAILURE() << "no error";
        } catch (const WriteError& e) {
            EXPECT_STREQ(e.what(), "Stream write error");
        }
    }
    EXPECT_EQ(readFile(out), old);
    EXPECT_EQ(readFile(dir.file("second.clean")), old);
    EXPECT_EQ(sorted(dir.entries()), (Names{"film.sub.clean", "second.clean"}));
}

// A small file system of its own, full after a few blocks.
class SmallTmpfs {
public:
    SmallTmpfs() {
        // Mounted over the temporary folder, so paths made through dir_ lead into the small file
        // system. Without the right to mount, mounted() is false and the test is skipped.
        mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs() {
        // The destructor's body runs before dir_ is destroyed, so the mount is gone before the
        // folder under it is dealt with. MNT_DETACH works even while something in it is still
        // open.
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
};

// In place, the new lines overwrite the old ones and then find the disk full:
// the old content must come back.
TEST(SaveInPlace, AFullDiskIsAStreamWriteErrorLeavingTheOldOutputAndNoTemporary) {
    // A fresh disk for each round, first with a single name and then with a second hard link on
    // the output.
    for (const bool secondLink : {false, true}) {
        SmallTmpfs disk;
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
        const std::string out = disk.dir().file("film.sub.clean");
        writeFile(out, kOld);
        if (secondLink) std::filesystem::create_hard_link(out, disk.dir().file("second.clean"));
        LineList big;
        // 10,000 lines of 26 bytes make 260,000, about four times what the 64 KiB disk can hold.
        for (int i = 0; i < 10'000; ++i) big.append("a line that will not fit");
        try {
            saveLineFile(big, out);
            ADD_FAILURE() << "no error";
        } catch (const WriteError& e) {
            EXPECT_STREQ(e.what(), "Stream write error");
        }
        EXPECT_EQ(readFile(out), kOld) << "second link: " << secondLink;
        EXPECT_EQ(disk.dir().entries().size(), secondLink ? 2u : 1u);
    }
}

// A temporary as its writer makes it: created, then locked for as long as
// the returned descriptor (or the writer) lives.
int writeTemporary(const TempDir& dir, const std::string& name) {
    // O_EXCL turns a name that is already taken into an error, so the lock is never put on
    // somebody else's file. The caller owns the descriptor, and closing it gives the lock up.
    const int fd = ::open(dir.file(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << name;
    EXPECT_TRUE(temporaries::lockAsWriter(fd)) << name;
    return fd;
}

TEST(StaleTemporaries, OnlyTemporariesWhoseWriterIsGoneAreRemoved) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, kOld);
    // A saver killed outright, where nothing could remove its temporary.
    const std::string killed = temporaries::freshName();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves without closing or removing anything. Its end drops the lock, and the
        // file stays behind.
        writeTemporary(dir, killed);
        _exit(0);
    }
    int status = 0;
    // The child has to be gone before the save runs, or its lock would still mark the temporary as
    // in use.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    // A saver at work, its lock held.
    const std::string live = temporaries::freshName();
    // Held to the end of the test, so the lock is still there when the save looks at the folder.
    const system::UniqueFd liveWriter(writeTemporary(dir, live));
    // Users' files that merely look alike, none of them locked: no save ever
    // wrote these names (the dashed one has the shape of no release's
    // temporaries either), and ours never has a second link.
    const Names lookalikes = {
        ".orbelin-notes-2024-01-draft",
        ".orbelin-0a1b2c3d-77-1234-abc123",
        ".orbelin-notes",
        ".orbelin-abcdefghijklmno",    // one letter short
        ".orbelin-abcdefghijklmnopq",  // one too many
        ".orbelin-ABCDEFGHIJKLMNOP",
        ".orbelin-abcdefgh_ijklmno",
        "orbelin-abcdefghijklmnop",
        ".orbelin-hardlinked000000",
    };
    for (const std::string& name : lookalikes) writeFile(dir.file(name), "a user's own\n");
    // After its prefix this name has the full 16 characters, so it is the second link that has to
    // keep it from being removed.
    std::filesystem::create_hard_link(dir.file(".orbelin-hardlinked000000"), dir.file("its other name"));
    // Nine lookalikes and four more: the output, the killed saver's temporary, the live one and
    // the second name of the hard-linked file.
    ASSERT_EQ(dir.entries().size(), lookalikes.size() + 4);

    testing::allowAnonymousFiles(false);
    saveLineFile(listOf({"new"}), out);
    testing::allowAnonymousFiles(true);
    EXPECT_EQ(readFile(out), "new\r\n");
    // The killed saver's file is the one name left out of this list, while the live one stays in.
    Names left = lookalikes;
    left.insert(left.end(), {"film.sub.clean", live, "its other name"});
    EXPECT_EQ(sorted(dir.entries()), sorted(left));
    for (const std::string& name : lookalikes) EXPECT_EQ(readFile(dir.file(name)), "a user's own\n") << name;
}

// Two saves in one folder, one of them in another pid namespace with its own
// /proc (as in a container): process ids say nothing across them, and
// neither loses its save.
TEST(StaleTemporaries, ASaveInAnotherPidNamespaceKeepsItsTemporary) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, for a pid namespace";
    TempDir dir;
    writeFile(dir.file("a.clean"), kOld);
    writeFile(dir.file("b.clean"), kOld);
    // ready tells this process that the other save has written its lines; go lets that save
    // commit. Between the two, its temporary is sure to be there.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new pid namespace holds only for children made afterwards, hence the second fork. The
        // mounts are made private so that the new /proc does not spread to the rest of the
        // machine.
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(77);
        }
        const pid_t first = ::fork();  // process 1 of the new namespace
        if (first == 0) {
            if (::mount("proc", "/proc", "proc", 0, nullptr) != 0) _exit(78);
            testing::allowAnonymousFiles(false);
            try {
                // This save is stopped halfway: its lines are written, but the output's name still
                // holds the old ones until commit.
                AtomicSave save(dir.file("a.clean"), FileIdentity{});
                save.write("from the namespace\r\n", 20);
                char byte = 1;
                // Blocks until the host's save is done.
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) _exit(2);
                save.commit();
            } catch (const std::exception&) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        // Passes the inner process's exit code on, with 3 standing for a death by signal.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    // This process has closed its own write end, so the read returns 0 instead of waiting for ever
    // once the children have ended without a byte.
    if (::read(ready[0], &byte, 1) != 1) {  // the child could not make its namespace
        int status = 0;
        ::waitpid(child, &status, 0);
        GTEST_SKIP() << "no pid namespace here (exit " << WEXITSTATUS(status) << ")";
    }
    // Both saves use named temporaries now, so the host's save meets the other's file in the
    // folder. A judgement by process id would take that writer for dead.
    testing::allowAnonymousFiles(false);
    saveLineFile(listOf({"from the host"}), dir.file("b.clean"));
    testing::allowAnonymousFiles(true);
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The namespace's save commits only after the host's has finished, so an exit code of 0 means
    // its temporary was still there to be put in place.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the namespace's save failed: " << status;
    EXPECT_EQ(readFile(dir.file("a.clean")), "from the namespace\r\n");
    EXPECT_EQ(readFile(dir.file("b.clean")), "from the host\r\n");
    EXPECT_EQ(sorted(dir.entries()), (Names{"a.clean", "b.clean"}));
    ::close(ready[0]);
    ::close(go[1]);
}

}  // namespace
}  // namespace orbelin
