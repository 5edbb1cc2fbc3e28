// Saving never costs the user a file: not the input, not the previous
// output, and no temporary file is left behind, whatever happens meanwhile.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "atomic_save.hpp"
#include "core/stubs/posix/file_system.hpp"
#include "orbelin/cleaning_run.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Names = std::vector<std::string>;

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveSafety, AnOutputThatIsTheInputUnderAnotherNameIsRefused) {
    for (const bool symbolic : {true, false}) {
        TempDir dir;
        const std::string input = dir.file("film.sub");
        const std::string output = cleanedFileName(input);
        writeFile(input, "{1}{2}precious\r\n");
        if (symbolic) {
            std::filesystem::create_symlink("film.sub", output);
        } else {
            std::filesystem::create_hard_link(input, output);
        }
        const LineList source = loadLineFile(input);
        LineList cleaned;
        cleanLines(source, cleaned);
        try {
            saveLineFile(cleaned, output);
            ADD_FAILURE() << "the input was replaced, symbolic link: " << symbolic;
        } catch (const CreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + output);
        }
        EXPECT_EQ(readFile(input), "{1}{2}precious\r\n");
        EXPECT_EQ(sorted(dir.entries()), (Names{"film.sub", "film.sub.clean"}));
    }
}

TEST(SaveSafety, NamesUpToTheLongestLegalOneSave) {
    TempDir dir;
    LineList list;
    list.append("x");
    for (const std::size_t length : {244u, 249u}) {  // outputs of 250 and 255 bytes
        const std::string output = cleanedFileName(dir.file(std::string(length, 'n')));
        saveLineFile(list, output);  // twice: creating, then replacing
        saveLineFile(list, output);
        EXPECT_EQ(readFile(output), "x\r\n");
    }
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(SaveSafety, ADanglingLinkHasItsTargetCreatedAndStaysALink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    std::filesystem::create_symlink("elsewhere/film.sub.clean", dir.file("film.sub.clean"));
    LineList list;
    list.append("new");
    saveLineFile(list, dir.file("film.sub.clean"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("film.sub.clean")));
    EXPECT_EQ(readFile(dir.file("elsewhere/film.sub.clean")), "new\r\n");
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(SaveSafety, ReplacingAnotherUsersFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "old");
    if (::chown(output.c_str(), 4242, 4343) != 0) GTEST_SKIP() << "this system cannot give a file to user 4242";
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
    LineList list;
    list.append("new");
    saveLineFile(list, output);
    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(output), "new\r\n");
}

// A process that holds a shared lock on `path` (as `flock -s path sleep 900`
// would) until it is killed.
pid_t holdSharedLock(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const char ok = fd >= 0 && ::flock(fd, LOCK_SH) == 0;
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const bool locked = ::read(ready[0], &ok, 1) == 1 && ok;
    ::close(ready[0]);
    if (!locked) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        return -1;
    }
    return holder;
}

void endProcess(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Waits for `pid` for at most `seconds`; kills it past that. Its status, or
// -1 if it had to be killed.
int waitAtMost(pid_t pid, int seconds) {
    int status = 0;
    for (int waited = 0; waited < seconds * 100; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    endProcess(pid);
    return -1;
}

// A memory cgroup (version 1) of its own, removed when done; invalid where
// none can be made.
class MemoryLimit {
public:
    explicit MemoryLimit(std::size_t bytes)
        : path_("/sys/fs/cgroup/memory/orbelin-test-" + std::to_string(::getpid())) {
        if (::mkdir(path_.c_str(), 0755) != 0) return;
        made_ = writeFile("memory.limit_in_bytes", std::to_string(bytes));
    }
    ~MemoryLimit() {
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    bool valid() const { return made_; }
    // Puts the calling process under the limit.
    bool join() const { return writeFile("cgroup.procs", std::to_string(::getpid())); }

private:
    bool writeFile(const char* name, const std::string& value) const {
        const int fd = ::open((path_ + "/" + name).c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = ::write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
        ::close(fd);
        return written;
    }

    std::string path_;
    bool made_ = false;
};

// The old content of a rewrite in place is kept aside on disk, holes as
// holes, never at its apparent size in memory: an 8 GiB sparse output with a
// second name is saved over under a 256 MiB memory limit, and every name
// holds the new lines.
TEST(SaveInPlace, AHugeSparseOutputIsKeptAsideWithoutItsSizeInMemory) {
    const MemoryLimit limit(std::size_t{256} << 20);
    if (!limit.valid()) GTEST_SKIP() << "no memory cgroup can be made here (needs root and cgroup v1's memory controller)";
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "old\r\n");
    if (::truncate(output.c_str(), off_t{8} << 30) != 0) GTEST_SKIP() << "this file system takes no 8 GiB file";
    std::filesystem::create_hard_link(output, dir.file("second name"));
    LineList cleaned;
    cleaned.append("new");
    const pid_t saver = ::fork();
    if (saver == 0) {
        if (!limit.join()) ::_exit(2);
        try {
            saveLineFile(cleaned, output);
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    const int status = waitAtMost(saver, 120);
    ASSERT_TRUE(WIFEXITED(status)) << "the save was killed (status " << status << ")";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed under the memory limit";
    EXPECT_EQ(readFile(output), "new\r\n");
    EXPECT_EQ(readFile(dir.file("second name")), "new\r\n");
}

// Another user's lock on the output (a reader may take a shared one) must not
// freeze the save: it waits a little, then is refused and changes nothing.
TEST(SaveInPlace, AnotherProgramsLockIsARefusalNotAWaitWithoutEnd) {
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    std::filesystem::create_hard_link(output, dir.file("second.clean"));  // so the save is in place
    const pid_t holder = holdSharedLock(output);
    ASSERT_GT(holder, 0) << "could not take a shared lock";
    // In a child, so a save that waits for good is seen, not waited for.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        LineList lines;
        lines.append("new");
        try {
            saveLineFile(lines, output);
        } catch (const CreateError& e) {
            _exit(std::string(e.what()) == "Cannot create file " + output ? 0 : 2);
        } catch (...) {
            _exit(3);
        }
        _exit(1);
    }
    const int status = waitAtMost(saver, 30);
    EXPECT_NE(status, -1) << "the save was still waiting after 30 s";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: saved under the lock, 2: another text, 3: another error";
    EXPECT_EQ(readFile(output), "the previous output\r\n");
    EXPECT_EQ(readFile(dir.file("second.clean")), "the previous output\r\n");
    EXPECT_EQ(sorted(dir.entries()), (Names{"film.sub.clean", "second.clean"}));

    // Once the lock is let go, the next close's save goes through.
    endProcess(holder);
    LineList lines;
    lines.append("new");
    saveLineFile(lines, output);
    EXPECT_EQ(readFile(dir.file("second.clean")), "new\r\n");
}

// SIGTERM while the save waits for that lock ends the program at once: the
// signal is not held meanwhile. Were it held, the save would go on as soon as
// the lock came free and only then end, with the file rewritten.
TEST(SaveInPlace, SigtermWhileWaitingForALockActsAtOnce) {
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    std::filesystem::create_hard_link(output, dir.file("second.clean"));
    const pid_t holder = holdSharedLock(output);
    ASSERT_GT(holder, 0) << "could not take a shared lock";
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        std::signal(SIGTERM, SIG_DFL);
        LineList lines;
        lines.append("new");
        (void)!::write(started[1], "s", 1);
        try {
            saveLineFile(lines, output);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    ::close(started[1]);
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    // Well inside the wait, which lasts seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(saver, SIGTERM);
    endProcess(holder);  // the lock comes free only after the signal was sent
    const int status = waitAtMost(saver, 30);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(readFile(output), "the previous output\r\n") << "the save went on after SIGTERM";
    EXPECT_EQ(sorted(dir.entries()), (Names{"film.sub.clean", "second.clean"}));
}

// Another user swaps the output with a pipe (renameat2 RENAME_EXCHANGE) over
// and over while saves run: no save ever opens the pipe. A reader waits in
// its open of the pipe, which returns only when some process opens it for
// writing.
struct SwapOutcome {
    bool pipeOpened = false;
    int saved = 0;
    int refused = 0;  // "Cannot create file"
};

SwapOutcome saveWhileSwappingWithAPipe(const TempDir& dir) {
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    std::filesystem::create_hard_link(output, dir.file("second.clean"));  // in place: the file stays
    ::mkfifo(dir.file("pipe").c_str(), 0666);
    ::link(dir.file("pipe").c_str(), dir.file("pipe-kept").c_str());  // to end the reader by

    std::atomic<bool> done{false};
    std::atomic<bool> openedForWriting{false};
    std::thread reader([&] {
        const int fd = ::open(dir.file("pipe-kept").c_str(), O_RDONLY);
        if (!done.load()) openedForWriting = true;
        if (fd >= 0) ::close(fd);
    });
    std::thread swapper([&] {
        const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        while (!done.load()) {
            ::renameat2(folder, "film.sub.clean", folder, "pipe", RENAME_EXCHANGE);
        }
        ::close(folder);
    });
    LineList lines;
    lines.append("new");
    SwapOutcome outcome;
    for (int round = 0; round < 3000 && !openedForWriting.load(); ++round) {
        try {
            saveLineFile(lines, output);
            ++outcome.saved;
        } catch (const CreateError&) {
            ++outcome.refused;  // for one, the pipe was under the name when it was looked up
        } catch (const Error&) {
        }
    }
    done = true;
    swapper.join();
    const int writer = ::open(dir.file("pipe-kept").c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
    reader.join();
    if (writer >= 0) ::close(writer);
    outcome.pipeOpened = openedForWriting.load();
    return outcome;
}

// The same where the process sees no /proc (a mount namespace with an empty
// folder over it), in a child; the parent's mounts stay as they were.
SwapOutcome saveWhileSwappingWithAPipeWithoutProc(const TempDir& dir, bool& tried) {
    int result[2];
    if (::pipe(result) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0 || ::access("/proc/self", F_OK) == 0) {
            _exit(77);
        }
        const SwapOutcome outcome = saveWhileSwappingWithAPipe(dir);
        (void)!::write(result[1], &outcome, sizeof outcome);
        _exit(0);
    }
    ::close(result[1]);
    SwapOutcome outcome;
    tried = ::read(result[0], &outcome, sizeof outcome) == sizeof outcome;
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return outcome;
}

TEST(SaveSafety, AnOutputSwappedWithAPipeMeanwhileIsNeverOpened) {
    for (const bool withProc : {true, false}) {
        SCOPED_TRACE(withProc ? "with /proc" : "without /proc");
        TempDir dir;
        bool tried = true;
        const SwapOutcome outcome =
            withProc ? saveWhileSwappingWithAPipe(dir) : saveWhileSwappingWithAPipeWithoutProc(dir, tried);
        if (!tried) {
            std::printf("no mount namespace without /proc can be made here: not tried without /proc\n");
            continue;
        }
        EXPECT_FALSE(outcome.pipeOpened) << "a save opened the pipe";
        if (withProc) {
            EXPECT_GT(outcome.saved, 0);
        } else {
            // The file cannot be reopened: nothing but a refusal is safe.
            EXPECT_EQ(outcome.refused, 3000);
        }
        std::printf("%s: %d of 3000 saves went through, %d refused\n", withProc ? "with /proc" : "without /proc",
                    outcome.saved, outcome.refused);
    }
}

// A save running in a child process, interrupted by a signal: through an
// anonymous or a named temporary, or in place (the output has a second link).
enum class Way { Anonymous, Named, InPlace };

struct Interruption {
    int signal;
    Way way;
};

const char* nameOf(Way way) {
    return way == Way::Anonymous ? "Anonymous" : way == Way::Named ? "Named" : "InPlace";
}

void PrintTo(const Interruption& i, std::ostream* os) { *os << strsignal(i.signal) << ", " << nameOf(i.way); }

class SaveInterrupted : public ::testing::TestWithParam<Interruption> {};

// Whether `pid` has a temporary file of ours open in `folder` (a named one
// shows in the folder, an anonymous one only among the process's files), or,
// in place, is rewriting the output: the new lines are then held in a memory
// file, and the old ones in another or in an anonymous file in the folder.
bool savingInto(pid_t pid, const TempDir& dir, Way way) {
    std::error_code ec;
    int inMemory = 0;
    bool anonymous = false;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        inMemory += target.rfind("/memfd:", 0) == 0;
        anonymous = anonymous || target.rfind(dir.path().string() + "/#", 0) == 0;
    }
    if (way == Way::InPlace) return inMemory >= 1 && (inMemory >= 2 || anonymous);
    for (const std::string& name : dir.entries()) {
        if (name.rfind(".orbelin-", 0) == 0) return true;
    }
    return anonymous;
}

TEST_P(SaveInterrupted, LeavesNoTemporaryAndTheOldOutputWhole) {
    const Interruption interruption = GetParam();
    // In place, on a disk in memory where flushing costs nothing, so the
    // signal lands while the old lines are being overwritten.
    const bool inMemory = interruption.way == Way::InPlace && std::filesystem::is_directory("/dev/shm");
    TempDir dir(inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    Names expectedEntries{"film.sub.clean"};
    if (interruption.way == Way::InPlace) {
        std::filesystem::create_hard_link(output, dir.file("second.clean"));
        expectedEntries.push_back("second.clean");
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Saves over and over until the signal ends it, as the signal would
        // end the program: with its default action.
        for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
        // A second thread, as a program with a user interface has, which the
        // signal may reach instead of the saving one.
        std::thread([] {
            for (;;) ::pause();
        }).detach();
        testing::allowAnonymousFiles(interruption.way == Way::Anonymous);
        // Two outputs in turn, so a save cut short would mix them.
        LineList first;
        LineList second;
        for (int i = 0; i < 400'000; ++i) first.append("a line of the new output, long enough");
        for (int i = 0; i < 400'000; ++i) second.append("b line of the new output, long enough");
        for (;;) {
            saveLineFile(first, output);
            saveLineFile(second, output);
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool caughtSaving = false;
    while (!caughtSaving && std::chrono::steady_clock::now() < deadline) {
        caughtSaving = savingInto(child, dir, interruption.way);
        if (!caughtSaving) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (caughtSaving && interruption.way == Way::InPlace) {
        // Then until the overwriting has begun: the file changes size or time.
        struct stat before {};
        ::stat(output.c_str(), &before);
        for (struct stat now {}; std::chrono::steady_clock::now() < deadline;) {
            if (::stat(output.c_str(), &now) == 0 &&
                (now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                 now.st_mtim.tv_nsec != before.st_mtim.tv_nsec)) {
                break;
            }
        }
    }
    ::kill(child, interruption.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(caughtSaving) << "the child was never seen saving";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), interruption.signal);

    EXPECT_EQ(sorted(dir.entries()), expectedEntries);
    const std::string left = readFile(output);
    std::string first;
    std::string second;
    for (int i = 0; i < 400'000; ++i) first += "a line of the new output, long enough\r\n";
    for (int i = 0; i < 400'000; ++i) second += "b line of the new output, long enough\r\n";
    EXPECT_TRUE(left == "the previous output\r\n" || left == first || left == second)
        << left.size() << " bytes left, starting " << left.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SaveInterrupted,
                         ::testing::Values(Interruption{SIGTERM, Way::Anonymous}, Interruption{SIGINT, Way::Anonymous},
                                           Interruption{SIGHUP, Way::Anonymous}, Interruption{SIGTERM, Way::Named},
                                           Interruption{SIGINT, Way::Named}, Interruption{SIGHUP, Way::Named},
                                           Interruption{SIGTERM, Way::InPlace}, Interruption{SIGINT, Way::InPlace},
                                           Interruption{SIGHUP, Way::InPlace}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal)) + "_" + nameOf(info.param.way);
                         });

// Two programs saving the same output at once: it ends as one of the two
// outputs whole, never a mix, and no temporary is left.
class TwoSavesAtOnce : public ::testing::TestWithParam<Way> {};

TEST_P(TwoSavesAtOnce, LeaveOneWholeOutput) {
    const Way way = GetParam();
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    Names expectedEntries{"film.sub.clean"};
    if (way == Way::InPlace) {
        std::filesystem::create_hard_link(output, dir.file("second.clean"));
        expectedEntries.push_back("second.clean");
    }
    std::string texts[2];
    pid_t savers[2];
    for (int s = 0; s < 2; ++s) {
        const std::string line = std::string(1, char('a' + s)) + " line of one of two outputs";
        for (int i = 0; i < 100'000; ++i) texts[s] += line + "\r\n";
        savers[s] = ::fork();
        ASSERT_GE(savers[s], 0);
        if (savers[s] == 0) {
            testing::allowAnonymousFiles(way == Way::Anonymous);
            LineList lines;
            for (int i = 0; i < 100'000; ++i) lines.append(line);
            try {
                for (int round = 0; round < 20; ++round) saveLineFile(lines, output);
            } catch (const std::exception&) {
                _exit(1);
            }
            _exit(0);
        }
    }
    for (const pid_t saver : savers) {
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    const std::string left = readFile(output);
    EXPECT_TRUE(left == texts[0] || left == texts[1]) << left.size() << " bytes left";
    EXPECT_EQ(sorted(dir.entries()), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(EachWay, TwoSavesAtOnce, ::testing::Values(Way::Anonymous, Way::Named, Way::InPlace),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace orbelin
