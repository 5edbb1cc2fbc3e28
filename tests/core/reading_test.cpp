// Reading a file whole: whatever size the file system reported at open, the
// text read is exactly the file's.
#include "reading.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>

#include "orbelin/cleaning.hpp"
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

// A memory control group of its own, limited to `limit` bytes, for a child
// to join: cgroup v2 where this process's group can have one with
// memory.max, v1's memory controller otherwise. why() says why none could be
// made. With this object go the group and the memory controller it enabled
// in its parent's cgroup.subtree_control.
class MemoryGroup {
public:
    explicit MemoryGroup(std::uint64_t limit) {
        const std::string cgroups = testing::readFile("/proc/self/cgroup");
        const std::string name = "/orbelin-test-" + std::to_string(::getpid());
        for (const bool v2 : {true, false}) {
            const std::size_t at = cgroups.find(v2 ? "0::" : ":memory:");
            if (at == std::string::npos) continue;
            const std::size_t from = at + (v2 ? 3 : 8);
            std::string own = cgroups.substr(from, cgroups.find('\n', from) - from);
            if (own == "/") own.clear();
            for (const char* mount : v2 ? std::vector<const char*>{"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}
                                        : std::vector<const char*>{"/sys/fs/cgroup/memory"}) {
                const std::string parent = mount + own;
                if (!isControlGroupFolder(parent, v2)) continue;  // a plain folder takes any file written
                if (v2 && !enableMemoryIn(parent)) continue;
                if (::mkdir((parent + name).c_str(), 0755) == 0) {
                    folder_ = parent + name;
                    std::ofstream(folder_ + (v2 ? "/memory.max" : "/memory.limit_in_bytes")) << limit;
                    std::ofstream(folder_ + (v2 ? "/memory.swap.max" : "/memory.memsw.limit_in_bytes")) << limit;
                    if (testing::readFile(folder_ + (v2 ? "/memory.max" : "/memory.limit_in_bytes")) ==
                        std::to_string(limit) + "\n") {
                        return;
                    }
                    ::rmdir(folder_.c_str());
                    folder_.clear();
                }
                restoreParent();
            }
        }
        why_ = "no memory control group can be made here (needs root and a cgroup file system with the memory controller)";
    }
    ~MemoryGroup() {
        if (!folder_.empty()) ::rmdir(folder_.c_str());
        restoreParent();
    }
    MemoryGroup(const MemoryGroup&) = delete;
    MemoryGroup& operator=(const MemoryGroup&) = delete;

    [[nodiscard]] const std::string& why() const { return why_; }
    // In the child: moves it into the group.
    [[nodiscard]] bool join() const {
        std::ofstream procs(folder_ + "/cgroup.procs");
        procs << ::getpid() << std::flush;
        return procs.good();
    }

private:
    static bool isControlGroupFolder(const std::string& folder, bool v2) {
        struct statfs info {};
        constexpr long kCgroup2 = 0x63677270;  // CGROUP2_SUPER_MAGIC
        constexpr long kCgroup1 = 0x27e0eb;    // CGROUP_SUPER_MAGIC
        return ::statfs(folder.c_str(), &info) == 0 && static_cast<long>(info.f_type) == (v2 ? kCgroup2 : kCgroup1);
    }
    // Lets the parent's children have memory.max; remembers to undo it.
    bool enableMemoryIn(const std::string& parent) {
        const std::string control = parent + "/cgroup.subtree_control";
        if (testing::readFile(control).find("memory") != std::string::npos) return true;
        if (!(std::ofstream(control) << "+memory" << std::flush)) return false;
        if (testing::readFile(control).find("memory") == std::string::npos) return false;
        enabledIn_ = control;
        return true;
    }
    void restoreParent() {
        if (enabledIn_.empty()) return;
        std::ofstream(enabledIn_) << "-memory" << std::flush;
        enabledIn_.clear();
    }

    std::string folder_;
    std::string enabledIn_;  // the parent's subtree_control, when we enabled memory there
    std::string why_;
};

// Runs `action` in a child that `confine` limits first; returns its exit
// status, or 100 + the signal that killed it.
int inChild(const std::function<bool()>& confine, const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!confine()) _exit(10);
        _exit(action());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// An address space limit makes an allocation fail; a control group's limit
// has the kernel end the program (SIGKILL) once it touches the memory, so
// the load must refuse first. Either way: "Out of memory", not a death, and
// a load that fits is not refused.
enum class Limit { AddressSpace, ControlGroup };

struct MemoryCase {
    const char* name;
    Limit limit;
    std::size_t fileMiB;
    bool fits;
};

const MemoryCase kMemoryCases[] = {
    {"address_space_text_too_large", Limit::AddressSpace, 96, false},
    {"control_group_text_too_large", Limit::ControlGroup, 96, false},
    {"control_group_text_fits_run_does_not", Limit::ControlGroup, 40, false},
    {"control_group_fits", Limit::ControlGroup, 8, true},
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryLimited : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimited, ALoadBeyondTheLimitIsOutOfMemoryNotADeath) {
    const MemoryCase c = GetParam();
    constexpr std::size_t kRoom = std::size_t{64} << 20;
    TempDir dir;
    testing::writeFile(dir.file("in"), std::string(c.fileMiB << 20, 'x'));
    std::optional<MemoryGroup> group;
    if (c.limit == Limit::ControlGroup) {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a memory control group";
        group.emplace(kRoom);
        if (!group->why().empty()) GTEST_SKIP() << group->why();
    }
    const auto confine = [&] {
        if (group) return group->join();
        const std::string status = testing::readFile("/proc/self/status");
        const long sizeKiB = std::stol(status.substr(status.find("VmSize:") + 7));
        const rlimit limit{(static_cast<rlim_t>(sizeKiB) << 10) + kRoom, RLIM_INFINITY};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
    };
    const int status = inChild(confine, [&] {
        try {
            const LineList lines = loadLineFile(dir.file("in"));
            return lines.size() == 1 ? 4 : 5;
        } catch (const OutOfMemoryError& e) {
            return std::string(e.what()) == "Out of memory" ? 0 : 1;
        } catch (...) {
            return 2;
        }
    });
    EXPECT_EQ(status, c.fits ? 4 : 0) << "0: Out of memory, 1: another text, 2: another error, 4: loaded, "
                                         "5: loaded wrong, 10: could not be confined, 109: killed";
}

INSTANTIATE_TEST_SUITE_P(Limits, MemoryLimited, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Millions of empty lines cost little text and much bookkeeping: the check
// before a load must count each line's records in both lists (the loaded
// and the cleaned one), or the kernel ends the run under a memory limit.
struct EmptyLinesCase {
    const char* name;
    const char* lineBreak;
    std::uint64_t limitMiB;
};

void PrintTo(const EmptyLinesCase& c, std::ostream* os) { *os << c.name; }

class EmptyLinesUnderALimit : public ::testing::TestWithParam<EmptyLinesCase> {};

TEST_P(EmptyLinesUnderALimit, AreOutOfMemoryOrCleanedNeverKilled) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a memory control group";
    constexpr std::size_t kFile = std::size_t{10} << 20;
    const std::string lineBreak = GetParam().lineBreak;
    TempDir dir;
    std::string text;
    text.reserve(kFile);
    while (text.size() + lineBreak.size() <= kFile) text += lineBreak;
    const std::size_t lines = text.size() / lineBreak.size();
    testing::writeFile(dir.file("in"), text);
    text = {};
    MemoryGroup group(GetParam().limitMiB << 20);
    if (!group.why().empty()) GTEST_SKIP() << group.why();
    const int status = inChild([&] { return group.join(); }, [&] {
        try {
            const LineList source = loadLineFile(dir.file("in"));
            LineList cleaned;
            cleanLines(source, cleaned);
            return source.size() == lines && cleaned.size() == lines && cleaned[lines - 1].empty() ? 0 : 3;
        } catch (const OutOfMemoryError&) {
            return 1;
        } catch (...) {
            return 2;
        }
    });
    EXPECT_TRUE(status == 0 || status == 1) << "status " << status << " (0: cleaned, 1: Out of memory, 2: another error, "
                                               "3: lines lost, 10: could not be confined, 109: killed)";
}

INSTANTIATE_TEST_SUITE_P(Limits, EmptyLinesUnderALimit,
                         // Under 96 MiB the text fits many times over, the lines' records do not.
                         ::testing::Values(EmptyLinesCase{"lf_150MiB", "\n", 150},
                                           EmptyLinesCase{"cr_lf_150MiB", "\r\n", 150},
                                           EmptyLinesCase{"lf_96MiB", "\n", 96}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadText, ASparseTerabyteWithALittleTextIsReadWithLittleMemory) {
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

TEST(ReadText, FilesThatReportNoSizeAreReadWhole) {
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

TEST(ReadText, AHugeFileThatStartsWithNulCostsOneSmallBuffer) {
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
