// Saves racing other programs: another save of the same output, or another
// user swapping the output for a pipe. The output ends as one whole output,
// never a mix, no temporary is left, and nothing found at the name is ever
// opened for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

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

TEST(SaveRaces, TwoSavesAtOnceLeaveOneWholeOutput) {
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporaries" : "named temporaries");
        TempDir dir;
        const std::string output = dir.file("film.sub.clean");
        writeFile(output, "the previous output\r\n");
        std::string texts[2];
        pid_t savers[2];
        for (int s = 0; s < 2; ++s) {
            const std::string line = std::string(1, char('a' + s)) + " line of one of two outputs";
            for (int i = 0; i < 100'000; ++i) texts[s] += line + "\r\n";
            savers[s] = ::fork();
            ASSERT_GE(savers[s], 0);
            if (savers[s] == 0) {
                testing::allowAnonymousFiles(anonymous);
                LineList lines;
                for (int i = 0; i < 100'000; ++i) lines.append(line);
                try {
                    for (int round = 0; round < 20; ++round) saveLineFile(lines, output);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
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
        EXPECT_EQ(dir.entries(), (Names{"film.sub.clean"}));
    }
}

// Another user swaps the output with a pipe (renameat2 RENAME_EXCHANGE) over
// and over while saves run: no save ever opens the pipe for writing. A
// reader waits in its open of the pipe, which returns only when some process
// opens it for writing.
TEST(SaveRaces, AnOutputSwappedWithAPipeMeanwhileIsNeverOpenedForWriting) {
    TempDir dir;
    const std::string output = dir.file("film.sub.clean");
    writeFile(output, "the previous output\r\n");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0666), 0);
    ASSERT_EQ(::link(dir.file("pipe").c_str(), dir.file("pipe-kept").c_str()), 0);  // to end the reader by

    std::atomic<bool> done{false};
    std::atomic<bool> openedForWriting{false};
    std::thread reader([&] {
        const int fd = ::open(dir.file("pipe-kept").c_str(), O_RDONLY);
        if (!done.load()) openedForWriting = true;
        if (fd >= 0) ::close(fd);
    });
    std::thread swapper([&] {
        const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        while (!done.load()) ::renameat2(folder, "film.sub.clean", folder, "pipe", RENAME_EXCHANGE);
        ::close(folder);
    });
    LineList lines;
    lines.append("new");
    int saved = 0;
    for (int round = 0; round < 3000 && !openedForWriting.load(); ++round) {
        try {
            saveLineFile(lines, output);
            ++saved;
        } catch (const CreateError&) {
            // The pipe was under the name when it was looked at.
        }
    }
    done = true;
    swapper.join();
    const int writer = ::open(dir.file("pipe-kept").c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
    reader.join();
    if (writer >= 0) ::close(writer);
    EXPECT_FALSE(openedForWriting.load()) << "a save opened the pipe";
    EXPECT_GT(saved, 0);
    for (const std::string& name : dir.entries()) EXPECT_NE(name.rfind(".orbelin-", 0), 0u) << name << " left";
}

}  // namespace
}  // namespace orbelin
