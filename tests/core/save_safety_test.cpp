// Saving never costs the user a file: not the input, not the previous
// output, and no temporary file is left behind, whatever happens meanwhile.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "atomic_save.hpp"
#include "orbelin/clean_lines.hpp"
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

// A save running in a child process, interrupted by a signal.
struct Interruption {
    int signal;
    bool anonymousTemporaries;
};

void PrintTo(const Interruption& i, std::ostream* os) {
    *os << strsignal(i.signal) << (i.anonymousTemporaries ? ", anonymous temporary" : ", named temporary");
}

class SaveInterrupted : public ::testing::TestWithParam<Interruption> {};

// Whether `pid` has a temporary file of ours open in `folder` (a named one
// shows in the folder, an anonymous one only among the process's files).
bool savingInto(pid_t pid, const TempDir& dir) {
    for (const std::string& name : dir.entries()) {
        if (name.rfind(".orbelin-", 0) == 0) return true;
    }
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (target.rfind(dir.path().string() + "/#", 0) == 0) return true;
    }
    return false;
}

TEST_P(SaveInterrupted, LeavesNoTemporaryAndTheOldOutputWhole) {
    const Interruption interruption = GetParam();
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Saves over and over until the signal ends it, as the signal would
        // end the program: with its default action.
        for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
        AtomicSave::setAnonymousTemporaries(interruption.anonymousTemporaries);
        LineList big;
        for (int i = 0; i < 400'000; ++i) big.append("a line of the new output, long enough");
        for (;;) saveLineFile(big, output);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool caughtSaving = false;
    while (!caughtSaving && std::chrono::steady_clock::now() < deadline) {
        caughtSaving = savingInto(child, dir);
        if (!caughtSaving) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, interruption.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(caughtSaving) << "the child was never seen saving";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), interruption.signal);

    EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
    const std::string left = readFile(output);
    std::string complete;
    for (int i = 0; i < 400'000; ++i) complete += "a line of the new output, long enough\r\n";
    EXPECT_TRUE(left == "the previous output\r\n" || left == complete) << left.size() << " bytes left";
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SaveInterrupted,
                         ::testing::Values(Interruption{SIGTERM, true}, Interruption{SIGINT, true},
                                           Interruption{SIGHUP, true}, Interruption{SIGTERM, false},
                                           Interruption{SIGINT, false}, Interruption{SIGHUP, false}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.anonymousTemporaries ? "_Anonymous" : "_Named");
                         });

}  // namespace
}  // namespace orbelin
