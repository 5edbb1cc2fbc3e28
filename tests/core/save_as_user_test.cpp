// Who may replace the output is the kernel's decision, as for any program
// that saves by rename: the saver's own name is replaced whatever it points
// to, another user's file or link is never written, and a file of another
// user gives the new file nothing. Each case runs as a user who is not root
// (or as root, where said), in a child process that drops root's rights (the
// kernel only knows users by number, so none is added to the system's user
// list); every name under the case's folders is compared before and after.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cctype>
#include <filesystem>
#include <functional>
#include <utility>

#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "folder_snapshot.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

constexpr uid_t kSaver = 4242;   // the user who saves
constexpr uid_t kOther = 4243;   // another user
constexpr gid_t kShared = 4300;  // a group both belong to

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    if (!std::filesystem::is_symlink(path)) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
}

// Makes the calling process root of a user namespace of its own, as
// `unshare -U -r` does: files of users it cannot map then show as 65534.
bool enterUserNamespace(uid_t uid, gid_t gid) {
    // Dropping root made the process undumpable, and its /proc files root's.
    if (::prctl(PR_SET_DUMPABLE, 1) != 0 || ::unshare(CLONE_NEWUSER) != 0) return false;
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    return ::geteuid() == 0;
}

// Runs `action` in a child process as `uid` (group `uid`, also in kShared),
// with the umask 022 and every signal at its default action, in a user
// namespace of its own if asked; returns what it returns, or how the child
// died.
std::string runAs(uid_t uid, const std::function<std::string()>& action, bool inUserNamespace) {
    int channel[2];
    if (::pipe(channel) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGPIPE, SIG_DFL);
        const gid_t groups[] = {kShared};
        if (uid != 0 && (::setgroups(1, groups) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                         ::setresuid(uid, uid, uid) != 0)) {
            _exit(3);
        }
        ::umask(022);
        if (inUserNamespace && !enterUserNamespace(uid, uid)) {
            const std::string none = "<no user namespace>";
            (void)!::write(channel[1], none.data(), none.size());
            _exit(0);
        }
        std::string result;
        try {
            result = action();
        } catch (const std::exception& e) {
            result = e.what();
        }
        (void)!::write(channel[1], result.data(), result.size());
        _exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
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
    Sysctl(std::string path, const std::string& value) : path_(std::move(path)), saved_(readFile(path_)) {
        writeFile(path_, value);
        ok_ = readFile(path_) == value + "\n";
    }
    ~Sysctl() {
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
    std::function<void(const std::string& folder)> check = [](const std::string&) {};
    uid_t saver = kSaver;
    bool inUserNamespace = false;  // the saver maps itself to root of a namespace of its own
};


constexpr char kInput[] = "{1}{2}new line\r\n";
constexpr char kNew[] = "new line\r\n";
constexpr char kOld[] = "the old output\r\n";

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

// A folder of `uid` beside the case's, holding one file of `owner`.
void folderBeside(const std::string& folder, uid_t uid, mode_t mode, const std::string& file, uid_t owner) {
    std::filesystem::create_directory(folder);
    if (!file.empty()) {
        writeFile(folder + "/" + file, "someone's own\n");
        own(folder + "/" + file, owner, owner, 0666);
    }
    own(folder, uid, uid, mode);
}

void expectOwnedBy(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    EXPECT_EQ(statOf(path).st_uid, uid) << path;
    EXPECT_EQ(statOf(path).st_gid, gid) << path;
    EXPECT_EQ(statOf(path).st_mode & 07777, mode) << path;
}

const std::vector<OutputCase>& outputCases() {
    static const std::vector<OutputCase> cases = {
        {"a link planted by another user in a sticky folder, to the saver's file",
         [](const std::string& f) {
             folderBeside(f + "-home", kSaver, 0755, ".bashrc", kSaver);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-home/.bashrc", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false},
        {"a link planted by another user in a sticky folder, to a file not there yet",
         [](const std::string& f) {
             folderBeside(f + "-home", kSaver, 0755, "", 0);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-home/.profile", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         false},
        {"the saver's own link through another user's link in a sticky folder to root's file",
         [](const std::string& f) {
             folderBeside(f + "-root", 0, 0755, "precious", 0);
             folderBeside(f + "-shared", 0, 01777, "", 0);
             std::filesystem::create_symlink(f + "-root/precious", f + "-shared/x.sub.clean");
             own(f + "-shared/x.sub.clean", kOther, kOther, 0);
             folderWithInput(f, kSaver, kSaver, 0755);
             std::filesystem::create_symlink(f + "-shared/x.sub.clean", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kSaver, kSaver, 0);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", kSaver, kSaver, 0644); }},
        {"the saver's own link to a third user's writable file in a root's sticky folder",
         [](const std::string& f) {
             folderBeside(f + "-shared", 0, 01777, "victim", kOther);
             folderWithInput(f, kSaver, kSaver, 0755);
             std::filesystem::create_symlink(f + "-shared/victim", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kSaver, kSaver, 0);
         },
         true},
        {"a third user's writable file in a root's sticky folder", [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             oldOutput(f, kOther, kOther, 0666);
         },
         false},
        {"a third user's writable file in a root's sticky folder, from a user namespace",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             oldOutput(f, kOther, kOther, 0666);
         },
         false, [](const std::string&) {}, kSaver, true},
        {"the saver's own link in a sticky folder",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 01777);
             oldOutput(f, kSaver, kSaver, 0644);
             std::filesystem::rename(f + "/film.sub.clean", f + "/real.clean");
             std::filesystem::create_symlink("real.clean", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kSaver, kSaver, 0);
         },
         true},
        {"the folder owner's file in a sticky folder",
         [](const std::string& f) {
             folderWithInput(f, kOther, kOther, 01777);
             oldOutput(f, kOther, kOther, 0666);
         },
         false},
        {"a read-only file in a writable folder",
         [](const std::string& f) {
             folderWithInput(f, kSaver, kSaver, 0755);
             oldOutput(f, kSaver, kSaver, 0444);
         },
         false},
        {"a writable file in a read-only folder",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 0755);
             oldOutput(f, kSaver, kSaver, 0644);
         },
         false},
        {"a new file in a read-only folder", [](const std::string& f) { folderWithInput(f, 0, 0, 0755); }, false},
        {"another user's read-only file in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kOther, kShared, 0644);
         },
         false},
        // Made as a new file: neither the other user's 0660 nor anything else
        // of theirs is given to the output.
        {"another user's group-writable file in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kOther, kShared, 0660);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", kSaver, kShared, 0644); }},
        {"the saver's setgid file of the shared group, in a setgid folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kSaver, kShared, 02660);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", kSaver, kShared, 02660); }},
        // The kernel drops the set-group-ID bit for a user outside the group,
        // as for any program setting it.
        {"the saver's setgid file of a group the saver is not in, in a setgid folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kOther, 02777);
             oldOutput(f, kSaver, kOther, 02664);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", kSaver, kOther, 0664); }},
        {"the saver's file of its own group in a shared group folder",
         [](const std::string& f) {
             folderWithInput(f, 0, kShared, 02775);
             oldOutput(f, kSaver, kSaver, 0640);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", kSaver, kSaver, 0640); }},
        // Root passes every permission and sticky rule; a link is still
        // replaced, never followed.
        {"root, a link another user planted in a sticky folder, to a file only root may read",
         [](const std::string& f) {
             folderBeside(f + "-root", 0, 0700, "secret", 0);
             own(f + "-root/secret", 0, 0, 0600);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-root/secret", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", 0, 0, 0644); }, 0},
        {"root, a dangling link another user planted in a sticky folder",
         [](const std::string& f) {
             folderBeside(f + "-root", 0, 0700, "", 0);
             folderWithInput(f, 0, 0, 01777);
             std::filesystem::create_symlink(f + "-root/made", f + "/film.sub.clean");
             own(f + "/film.sub.clean", kOther, kOther, 0);
         },
         true, [](const std::string&) {}, 0},
        {"root, another user's file: made anew, as root's",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 0755);
             oldOutput(f, kOther, kOther, 0666);
         },
         true, [](const std::string& f) { expectOwnedBy(f + "/film.sub.clean", 0, 0, 0644); }, 0},
        {"root, a file with no write bit at all",
         [](const std::string& f) {
             folderWithInput(f, 0, 0, 0755);
             oldOutput(f, 0, 0, 0444);
         },
         false, [](const std::string&) {}, 0},
    };
    return cases;
}

class SaveAsUser : public ::testing::TestWithParam<std::size_t> {};

// Each case runs with the kernel's protections for shared folders on, and
// off (as on many machines and in containers): the save relies on neither.
TEST_P(SaveAsUser, TheKernelDecidesAndNothingButTheNameChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to set up files of several users and then drop to one";
    const OutputCase& c = outputCases()[GetParam()];
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    if (runAs(kSaver, [&] { return std::string(::access(dir.path().c_str(), X_OK) == 0 ? "ok" : "no"); }, false) !=
        "ok") {
        GTEST_SKIP() << "user " << kSaver << " cannot reach " << dir.path() << " (set TMPDIR to a folder all may enter)";
    }
    int rounds = 0;
    for (const char* protection : {"1", "0"}) {
        Sysctl protectedLinks("/proc/sys/fs/protected_symlinks", protection);
        Sysctl protectedFiles("/proc/sys/fs/protected_regular", protection);
        if (!protectedLinks.ok() || !protectedFiles.ok()) {
            std::printf("cannot set fs.protected_symlinks and fs.protected_regular to %s here: not tried so\n", protection);
            continue;
        }
        ++rounds;
        SCOPED_TRACE(std::string("fs.protected_symlinks and fs.protected_regular = ") + protection);
        const std::string caseName = std::string("case-") + protection;
        const std::string folder = dir.file(caseName);
        c.setUp(folder);
        const testing::Snapshot before = testing::snapshotOf(dir.path());
        const std::string input = folder + "/film.sub";
        const std::string result = runAs(c.saver, [&] { return cleanAndSave(input); }, c.inUserNamespace);
        if (result == "<no user namespace>") GTEST_SKIP() << "no user namespace can be made here";
        EXPECT_EQ(result, c.saves ? "saved" : "Cannot create file " + cleanedFileName(input));
        const testing::Snapshot after = testing::snapshotOf(dir.path());
        const std::string output = caseName + "/film.sub.clean";
        EXPECT_EQ(testing::changesBesides(before, after, output), "");
        EXPECT_EQ(testing::faultAtName(before, after, output, c.saves, kNew), "");
        c.check(folder);
    }
    if (rounds == 0) GTEST_SKIP() << "cannot set fs.protected_symlinks and fs.protected_regular here";
}

INSTANTIATE_TEST_SUITE_P(Outputs, SaveAsUser, ::testing::Range<std::size_t>(0, outputCases().size()),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = outputCases()[info.param].name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace orbelin
