/*
 * Checks how a NUL-terminated text is cut into lines at CR, LF and CR LF. A table pairs short
 * texts with the lines expected, and separate tests cover very long lines, breaks at many offsets,
 * and where the resulting views point. Most tests go through one helper that copies the text to a
 * fresh block and splits it there; the last keeps hold of the block to compare addresses.
 */
#include "orbelin/line_split.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace orbelin {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// `text` in a block of its own, followed by the NUL a loaded file has.
SharedText textBlock(const std::string& text) {
    SharedText owner(new char[text.size() + 1]);
    // Copies by size, not up to a NUL, so texts with a NUL inside arrive whole; the extra byte is
    // the string's own terminator.
    std::memcpy(const_cast<char*>(owner.get()), text.c_str(), text.size() + 1);
    return owner;
}

LineList split(const std::string& text) {
    const SharedText owner = textBlock(text);
    LineList list;
    // The local owner goes when this returns, so the list must keep the block alive for its views
    // to stay readable.
    splitLines(owner.get(), owner, list);
    return list;
}

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesTheLinesOfTheText) {
    EXPECT_EQ(testing::linesOf(split(GetParam().text)), GetParam().lines);
}

using namespace std::string_literals;

// Texts with a NUL inside need the s suffix: a plain literal would stop at that NUL, and the bytes
// after it would never reach the splitter.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"Lf", "a\nb\n", {"a", "b"}},
        SplitCase{"Cr", "a\rb\r", {"a", "b"}},
        SplitCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
        SplitCase{"OnlyABreak", "\r\n", {""}},
        SplitCase{"LfCrGivesAnExtraLine", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrCr", "a\r\rb", {"a", "", "b"}},
        SplitCase{"CrLfLf", "a\r\n\nb", {"a", "", "b"}},
        SplitCase{"BlankLinesStay", "a\n\n\nb", {"a", "", "", "b"}},
        SplitCase{"MixedBreaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        SplitCase{"NulEndsTheText", "a\r\nb\0c\r\nd"s, {"a", "b"}},
        SplitCase{"NulFirst", "\0a"s, {}},
        SplitCase{"NulAfterBreak", "a\n\0b"s, {"a"}},
        SplitCase{"NoTrimming", " \ta \t\r\n", {" \ta \t"}},
        SplitCase{"HighBytes", "\xEF\xBB\xBF\xFF\xFE\n", {"\xEF\xBB\xBF\xFF\xFE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splitting, KeepsLongLinesWhole) {
    const std::string longLine(1 << 20, 'x');
    const LineList list = split(longLine + "\r\nshort\r\n" + longLine);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], longLine);
    EXPECT_EQ(list[1], "short");
    EXPECT_EQ(list[2], longLine);
}

// Each kind of break, after any number of bytes up to past 64, among bytes
// one bit away from CR and LF, splits as a byte-by-byte reading does.
TEST(Splitting, FindsEveryBreakWhereverItFallsInTheText) {
    struct Break {
        const char* name;
        std::string bytes;
        // In LF CR the LF ends the first line and the CR ends an empty one, giving three lines
        // instead of two.
        bool endsTwoLines;
    };
    for (const Break& lineBreak : {Break{"CR", "\r", false}, Break{"LF", "\n", false}, Break{"CR LF", "\r\n", false},
                                   Break{"LF CR", "\n\r", true}}) {
        for (std::size_t before = 0; before < 70; ++before) {
            SCOPED_TRACE(::testing::Message() << lineBreak.name << " after " << before << " bytes");
            const std::string first(before, '\x0c');
            // The filler's length wraps at 37, so the second line's length varies separately: 40
            // bytes before the break give 3 filler bytes, 7 in all.
            const std::string second = "\x8d\x0f\x0b" + std::string(before % 37, '\x8a') + "\x09";
            const Lines lines = lineBreak.endsTwoLines ? Lines{first, "", second} : Lines{first, second};
            EXPECT_EQ(testing::linesOf(split(first + lineBreak.bytes + second)), lines);
        }
    }
}

TEST(Splitting, LinesAreViewsIntoTheBufferNotCopies) {
    const SharedText owner = textBlock("one\ntwo\n");
    LineList list;
    splitLines(owner.get(), owner, list);
    ASSERT_EQ(list.size(), 2u);
    // "one" and its LF take 4 bytes. Pointers are compared here, so a copy with equal text would
    // fail.
    EXPECT_EQ(list[1].data(), owner.get() + 4);
}

}  // namespace
}  // namespace orbelin
