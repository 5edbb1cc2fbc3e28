// A save ended by a signal, whenever it comes, leaves the old output or a
// new one whole, and no temporary: SIGTERM, SIGINT and SIGHUP remove a named
// temporary before they end the program; an anonymous one goes with the
// program even when SIGKILL ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/stubs/posix/file_system.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

enum class Way { Anonymous, Named };

struct Interruption {
    int signal;
    Way way;
};

const char* nameOf(Way way) { return way == Way::Anonymous ? "Anonymous" : "Named"; }

void PrintTo(const Interruption& i, std::ostream* os) { *os << strsignal(i.signal) << ", " << nameOf(i.way); }

// Whether `pid` has a temporary of ours open in `folder`: a named one shows
// in the folder, an anonymous one only among the process's files.
bool savingInto(pid_t pid, const TempDir& dir) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (target.rfind(dir.path().string() + "/#", 0) == 0) return true;
    }
    for (const std::string& name : dir.entries()) {
        if (name.rfind(".orbelin-", 0) == 0) return true;
    }
    return false;
}

std::string outputText(char tag) {
    std::string text;
    for (int i = 0; i < 400'000; ++i) text += std::string(1, tag) + " line of the new output, long enough\r\n";
    return text;
}

class SaveInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(SaveInterrupted, LeavesNoTemporaryAndTheOldOutputOrANewOneWhole) {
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
        caughtSaving = savingInto(child, dir);
        if (!caughtSaving) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, interruption.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(caughtSaving) << "the child was never seen saving";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), interruption.signal);

    // SIGKILL in the instant between the anonymous file's hidden name and its
    // rename leaves that name, holding a whole new output; one killed while
    // writing leaves nothing.
    for (const std::string& name : dir.entries()) {
        if (interruption.signal != SIGKILL || name.rfind(".orbelin-", 0) != 0) continue;
        const std::string kept = readFile(dir.file(name));
        EXPECT_TRUE(kept == outputText('a') || kept == outputText('b')) << "killed while writing, yet a temporary is left";
        std::filesystem::remove(dir.file(name));
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"film.sub.clean"}));
    const std::string left = readFile(output);
    EXPECT_TRUE(left == "the previous output\r\n" || left == outputText('a') || left == outputText('b'))
        << left.size() << " bytes left, starting " << left.substr(0, 40);
}

// SIGKILL cannot be caught: only an anonymous temporary is sure to leave nothing.
INSTANTIATE_TEST_SUITE_P(EachSignal, SaveInterrupted,
                         ::testing::Values(Interruption{SIGTERM, Way::Anonymous}, Interruption{SIGINT, Way::Anonymous},
                                           Interruption{SIGHUP, Way::Anonymous}, Interruption{SIGKILL, Way::Anonymous},
                                           Interruption{SIGTERM, Way::Named}, Interruption{SIGINT, Way::Named},
                                           Interruption{SIGHUP, Way::Named}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal)) + "_" + nameOf(info.param.way);
                         });

}  // namespace
}  // namespace orbelin
