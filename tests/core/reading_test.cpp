// Reading a file whole: whatever size the file system reported at open, the
// text read is exactly the file's.
#include "reading.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>

#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/line_split.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::TempDir;

// Reads `path` as if the file system had reported `reportedSize` at open.
reading::FileText readReporting(const std::string& path, std::uint64_t reportedSize) {
    system::InputFile file(path);
    return reading::readText(file, reportedSize);
}

// Lines of a file of `bytes` bytes: short lines, each ending in CR LF except
// the last, which ends with the file.
std::string textOf(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += (i % 7 == 6) ? "\r\n" : std::string(1, char('a' + i % 26));
    text.resize(bytes);
    if (!text.empty() && text.back() == '\r') text.back() = 'z';  // its LF was cut off
    return text;
}

std::vector<std::string> splitReference(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ReadText, AFileOfAnySizeIsReadExactlyWhateverSizeWasReported) {
    TempDir dir;
    // Files of (reported + 1) x 2^k bytes fill every buffer the reading grows
    // to exactly; the sizes around them and a lie in the other direction too.
    for (const std::size_t reported : {0ul, 1ul, 5ul, 4095ul, 65535ul}) {
        for (const std::size_t bytes : {(reported + 1), (reported + 1) * 2, (reported + 1) * 8, (reported + 1) * 8 + 1,
                                        (reported + 1) * 16 - 1, reported / 2}) {
            const std::string text = textOf(bytes);
            testing::writeFile(dir.file("in"), text);
            const reading::FileText read = readReporting(dir.file("in"), reported);
            ASSERT_EQ(std::string(read.data.get(), read.size), text) << reported << " reported, " << bytes << " bytes";
            ASSERT_EQ(read.data.get()[read.size], '\0');  // the splitter's end mark

            LineList lines;
            splitLines(read.data.get(), read.data, lines);
            ASSERT_EQ(testing::linesOf(lines), splitReference(text)) << reported << " reported, " << bytes << " bytes";
        }
    }
}

// Runs `action` in a child whose address space may grow by at most `room`
// bytes more; returns its exit status, or 100 + the signal that killed it.
int inChildWithAddressRoom(std::size_t room, const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string status = testing::readFile("/proc/self/status");
        const long sizeKiB = std::stol(status.substr(status.find("VmSize:") + 7));
        const rlimit limit{(static_cast<rlim_t>(sizeKiB) << 10) + room, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
        _exit(action());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(ReadText, MemoryThatCannotBeHadIsOutOfMemory) {
    TempDir dir;
    // A text larger than the memory the reading may have.
    testing::writeFile(dir.file("in"), std::string(std::size_t{96} << 20, 'x'));
    const int status = inChildWithAddressRoom(std::size_t{64} << 20, [&] {
        try {
            readReporting(dir.file("in"), std::size_t{96} << 20);
        } catch (const OutOfMemoryError& e) {
            return std::string(e.what()) == "Out of memory" ? 0 : 1;
        } catch (...) {
            return 2;
        }
        return 3;
    });
    EXPECT_EQ(status, 0) << "1: another text, 2: another error, 3: no error";
}

TEST(LoadLineFile, ASparseTerabyteWithALittleTextIsReadWithLittleMemory) {
    TempDir dir;
    const std::string path = dir.file("sparse.sub");
    std::string text;
    for (int i = 0; text.size() < 109'000; ++i) text += "{" + std::to_string(i) + "}{1}a subtitle line\r\n";
    testing::writeFile(path, text);
    if (::truncate(path.c_str(), off_t{1} << 40) != 0) {  // the rest reads as zeros: the text ends there
        GTEST_SKIP() << "this file system holds no sparse terabyte: " << std::strerror(errno);
    }
    // However the memory is counted, far less than the size the file claims.
    const int status = inChildWithAddressRoom(std::size_t{256} << 20, [&] {
        try {
            return loadLineFile(path).size() == splitReference(text).size() ? 0 : 1;
        } catch (const Error&) {
            return 2;
        }
    });
    EXPECT_EQ(status, 0) << "1: other lines, 2: an error (out of memory)";
}

TEST(LoadLineFile, FilesThatReportNoSizeAreReadWhole) {
    // procfs reports 0 bytes for files that hold text.
    const LineList comm = loadLineFile("/proc/self/comm");
    ASSERT_EQ(comm.size(), 1u);
    EXPECT_FALSE(comm[0].empty());
    const LineList status = loadLineFile("/proc/self/status");
    ASSERT_GT(status.size(), 5u);
    EXPECT_EQ(status[0].substr(0, 5), "Name:");
}

TEST(ReadText, TheTextEndsAtItsFirstNulWhereverTheReadsFallAndNothingAfterIsKept) {
    TempDir dir;
    // At the start, inside the first buffer, on either side of its end, and
    // in a later read.
    for (const std::size_t nulAt : {0ul, 3ul, 65535ul, 65536ul, 65537ul, 300000ul}) {
        std::string bytes = textOf(1 << 20);
        bytes[nulAt] = '\0';
        testing::writeFile(dir.file("in"), bytes);
        for (const std::uint64_t reported : {std::uint64_t{0}, std::uint64_t{1} << 20}) {
            const reading::FileText read = readReporting(dir.file("in"), reported);
            ASSERT_EQ(read.size, nulAt) << reported << " reported";
            ASSERT_EQ(std::string(read.data.get(), read.size), bytes.substr(0, nulAt));
            ASSERT_EQ(read.data.get()[read.size], '\0');
        }
    }
}

// Peak memory of this process since the last reset, in KiB.
long peakKiB() {
    const std::string status = testing::readFile("/proc/self/status");
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

TEST(LoadLineFile, AHugeFileThatStartsWithNulCostsOneSmallBuffer) {
    TempDir dir;
    const std::string path = dir.file("sparse.sub");
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0) << "no room for a sparse 8 GiB file";  // zeros, no blocks
        ::close(fd);
    }
    // In a child whose address space cannot hold the file's size, with its
    // peak memory measured from here.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string status = testing::readFile("/proc/self/status");
        const long sizeKiB = std::stol(status.substr(status.find("VmSize:") + 7));
        const rlimit limit{static_cast<rlim_t>(sizeKiB + (512 << 10)) << 10, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
        testing::writeFile("/proc/self/clear_refs", "5");  // resets the peak
        const long before = peakKiB();
        try {
            const LineList lines = loadLineFile(path);
            if (lines.size() != 0) _exit(11);
        } catch (const Error&) {
            _exit(12);
        }
        _exit(peakKiB() - before < (32 << 10) ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: lines found, 12: an error, 13: 32 MiB or more used";
}

TEST(ReadText, AFileLongerThanItsSizeAtOpenIsReadUpToTheAllowance) {
    TempDir dir;
    const std::size_t reported = 1000;
    testing::writeFile(dir.file("in"), std::string(reported + reading::kGrowthAllowance + (1 << 20), 'y'));
    const reading::FileText read = readReporting(dir.file("in"), reported);
    EXPECT_EQ(read.size, reported + reading::kGrowthAllowance);
    EXPECT_EQ(read.data.get()[read.size], '\0');
}

TEST(ReadText, AFileAnotherProgramKeepsAppendingToEnds) {
    TempDir dir;
    const std::string path = dir.file("growing");
    testing::writeFile(path, "");
    const pid_t writer = ::fork();  // as `yes > growing`, up to 256 MiB
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        const std::string block = textOf(1 << 20);
        for (int i = 0; i < 256; ++i) {
            if (::write(fd, block.data(), block.size()) < 0) break;
        }
        _exit(0);
    }
    while (std::filesystem::file_size(path) < (1u << 20)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    system::InputFile file(path);
    const std::uint64_t sizeAtOpen = file.sizeAtOpen();
    const reading::FileText read = reading::readText(file, sizeAtOpen);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_GE(read.size, sizeAtOpen);
    EXPECT_LE(read.size, sizeAtOpen + reading::kGrowthAllowance);
}

}  // namespace
}  // namespace orbelin
