// Reading a file whole: whatever size the file system reported at open, the
// text read is exactly the file's.
#include "reading.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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

TEST(ReadText, MemoryThatCannotBeHadIsOutOfMemory) {
    TempDir dir;
    // Past the first small buffer, so the reported size is what is asked for next.
    testing::writeFile(dir.file("in"), std::string(1 << 20, 'x'));
    try {
        readReporting(dir.file("in"), std::size_t{1} << 60);  // more than any address space
        FAIL() << "no error";
    } catch (const OutOfMemoryError& e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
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

}  // namespace
}  // namespace orbelin
