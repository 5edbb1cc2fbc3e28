// What both results lists decide apart from drawing: where text starts and
// how far a scroll reaches, what a screen reader is given of a long row,
// character boundaries, the longest line by bytes, a long line's blocks
// and the readable text colour. Run in both builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/list_geometry.hpp"
#include "components/long_line_blocks.hpp"
#include "components/longest_line.hpp"
#include "orbelin/wtf8.hpp"
#include "components/readable_text.hpp"
#include "components/screen_reader_text.hpp"

namespace {

using namespace components;

// GoogleTest uses the returned text as the last part of a test's name and accepts letters, digits
// and underscores there, no two alike in one suite. The name fields of the tables that use this
// function have to keep to that.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---- How far a horizontal scroll reaches ----

struct WidthCase {
    // A row of the table: the widest text in pixels, perhaps with a fraction, the space on either
    // side of it, and the whole width a scroll has to cover.
    const char* name;
    double widestText;
    int textLeft, rightMargin;
    std::int64_t scrollable;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails;
// without it the message would hold a dump of the struct's bytes.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class ScrollableWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(ScrollableWidth, IsTheTextWithTheColumnBeforeAndTheMarginAfter) {
    const WidthCase& c = GetParam();
    EXPECT_EQ(scrollableWidth(c.widestText, c.textLeft, c.rightMargin), c.scrollable);
}

// The two margin constants add up to 20, so 100 gives 120 and 100.25 gives 120.25, which rounds up
// to 121. No text gives 0, not the bare margins. The limit less 21 plus 20 stays one below the
// limit and is not capped, while 1e12 comes back as the limit itself.
INSTANTIATE_TEST_SUITE_P(
    Widths, ScrollableWidth,
    testing::Values(WidthCase{"no_text", 0, kTextLeft, kRightMargin, 0},
                    WidthCase{"whole_pixels", 100, kTextLeft, kRightMargin, 120},
                    WidthCase{"a_fraction_rounds_up", 100.25, kTextLeft, kRightMargin, 121},
                    WidthCase{"scaled_margins", 100, 27, 3, 130},
                    WidthCase{"just_below_the_limit", double(kWidestScrollable) - 21, kTextLeft, kRightMargin,
                              kWidestScrollable - 1},
                    WidthCase{"wider_than_an_int_counts", 1e12, kTextLeft, kRightMargin, kWidestScrollable}),
    caseName<WidthCase>);

// ---- Character boundaries (UTF-8 and WTF-8) ----

struct BoundaryCase {
    const char* name;
    std::string text;
    // Any byte offset, even one inside a character or past the end of the text.
    std::size_t at;
    std::size_t start;  // characterStart(text, at)
    // The byte limit asked of pieceEnd; the end that comes back can lie on either side of it.
    std::size_t most;
    std::size_t end;  // pieceEnd(text, 0, most)
};
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class Boundaries : public testing::TestWithParam<BoundaryCase> {};

// Both functions run on the same text: characterStart goes back from an offset to the first byte
// of its character, and pieceEnd picks where a piece that starts at 0 may stop.
TEST_P(Boundaries, NeverSplitACharacter) {
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(orbelin::wtf8::characterStart(c.text, c.at), c.start);
    EXPECT_EQ(orbelin::wtf8::pieceEnd(c.text, 0, c.most), c.end);
}

// A limit inside a later character moves back: in "inside_two_bytes" 2 becomes 1. A limit inside
// the very first character moves forward, 3 to 4 in "inside_four_bytes", since an end of 0 would
// be an empty piece and a loop over pieces would never advance. The lone surrogate's three bytes
// count as one character in the same way, and offset 5 of a two-byte text comes back as 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, Boundaries,
    testing::Values(BoundaryCase{"ascii", "abcdef", 3, 3, 3, 3},
                    BoundaryCase{"inside_two_bytes", "a\xC8\x99z", 2, 1, 2, 1},
                    BoundaryCase{"on_a_character", "a\xC8\x99z", 3, 3, 3, 3},
                    BoundaryCase{"inside_four_bytes", "\xF0\x9F\x98\x80z", 3, 0, 3, 4},
                    BoundaryCase{"lone_surrogate_of_wtf8", "\xED\xA0\x80z", 2, 0, 2, 3},
                    BoundaryCase{"past_the_end", "ab", 5, 2, 5, 2},
                    BoundaryCase{"the_whole_text_fits", "a\xC8\x99", 1, 1, 3, 3},
                    // Stray continuation bytes: at most three are backed over.
                    BoundaryCase{"stray_continuations", "\x80\x80\x80\x80\x80", 4, 1, 4, 1}),
    caseName<BoundaryCase>);

// The characters take 1, 2, 4 and 1 bytes, so they start at 0, 1, 3 and 7. The step from 7 has to
// reach the size, 8, or the loop would not end. The table's cases run under the suite name
// Texts/Boundaries, which lets this plain test share the fixture's name.
TEST(Boundaries, NextCharacterTakesEveryContinuationByte) {
    const std::string text = "a\xC8\x99\xF0\x9F\x98\x80z";
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at = orbelin::wtf8::nextCharacter(text, at)) starts.push_back(at);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 3, 7}));
}

// ---- What a screen reader is given of a row ----

struct CutCase {
    const char* name;
    std::string line;
    std::size_t maxBytes;
    std::string shown;
    // True when bytes of the line were left out, however few.
    bool cut;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ScreenReaderCut : public testing::TestWithParam<CutCase> {};

TEST_P(ScreenReaderCut, CutsLongRowsOnACharacterBoundary) {
    const CutCase& c = GetParam();
    // The boundary rule is handed in as a function, so the cut here follows the same pieceEnd that
    // the boundary cases above check.
    const ShownBytes shown = bytesShown(c.line, c.maxBytes, orbelin::wtf8::pieceEnd);
    EXPECT_EQ(std::string(shown.bytes), c.shown);
    EXPECT_EQ(shown.cut, c.cut);
    // Comparing addresses shows that the result is a view into the line and no copy, so it is
    // valid only as long as the line is.
    EXPECT_EQ(shown.bytes.data(), c.line.data()) << "the line's own bytes, from its start";
}

// With a limit of 4, "abc" and a two-byte character make 5 bytes; the limit falls inside the
// character, so 3 bytes are shown. In the last case the character ends exactly at 4 and is kept
// whole, and the row still counts as cut because of the "z" after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenReaderCut,
    testing::Values(CutCase{"short", "Good evening.", kMaxNameBytes, "Good evening.", false},
                    CutCase{"exactly_the_limit", std::string(kMaxNameBytes, 'x'), kMaxNameBytes,
                            std::string(kMaxNameBytes, 'x'), false},
                    CutCase{"one_byte_more", std::string(kMaxNameBytes + 1, 'x'), kMaxNameBytes,
                            std::string(kMaxNameBytes, 'x'), true},
                    CutCase{"a_character_across_the_limit", "abc\xC8\x99", 4, "abc", true},
                    CutCase{"a_character_ending_at_the_limit", "ab\xC8\x99z", 4, "ab\xC8\x99", true}),
    caseName<CutCase>);

// ---- The longest line by bytes ----

// Lines added one at a time, each with its change note, as a list gets them.
struct Lines {
    orbelin::LineList list;
    LongestLine longest;
    // The note carries the new number of lines, so it has to follow the append; the scan comes
    // last and reads what the note announced.
    LongestLine::Scan add(std::string_view line) {
        list.append(line);
        longest.noteChange(list.size());
        return longest.scan(list);
    }
};

// Longer is the answer that calls for a new measurement. A line of equal length gives Unchanged,
// so the row found first is kept. Rows count from 0, which puts "abcdef", the fourth line added,
// at row 3.
TEST(LongestLine, ReadsOnlyAddedLinesAndSaysWhenToMeasure) {
    Lines lines;
    EXPECT_EQ(lines.longest.scan(lines.list), LongestLine::Scan::Unchanged);
    EXPECT_FALSE(lines.longest.found());
    EXPECT_EQ(lines.add("abc"), LongestLine::Scan::Longer);
    EXPECT_EQ(lines.add("ab"), LongestLine::Scan::Unchanged);
    EXPECT_EQ(lines.add("abc"), LongestLine::Scan::Unchanged) << "the first of equals stays";
    EXPECT_EQ(lines.add("abcdef"), LongestLine::Scan::Longer);
    EXPECT_EQ(lines.longest.row(), 3u);
    EXPECT_EQ(lines.longest.line(), "abcdef");
    EXPECT_EQ(lines.longest.scan(lines.list), LongestLine::Scan::Unchanged) << "nothing new";
}

// A list that has grown without a note is taken as appended to: rows 1 and 2 are read in one scan,
// and row 1 with its 4 bytes beats the single byte of row 0.
TEST(LongestLine, LinesAppendedWithoutNotesAreReadAtTheNextScan) {
    Lines lines;
    lines.add("a");
    lines.list.append("abcd");
    lines.list.append("ab");
    EXPECT_EQ(lines.longest.scan(lines.list), LongestLine::Scan::Longer);
    EXPECT_EQ(lines.longest.row(), 1u);
}

TEST(LongestLine, StartsOverWhenTheLinesAreReplaced) {
    Lines lines;
    lines.add("a long line");
    lines.add("b");
    // Fewer lines than were read.
    lines.list.clear();
    // Two lines had been read and the list now holds one, so the scan can tell without a note that
    // the old result is void.
    lines.list.append("xy");
    EXPECT_EQ(lines.longest.scan(lines.list), LongestLine::Scan::Restarted);
    EXPECT_EQ(lines.longest.line(), "xy");

    // A note of anything but one more line, even with a longest line that
    // happens to be where it was.
    Lines other;
    other.add("short");
    other.add("s");
    other.list.append("longer than all");
    other.list.append("z");
    // The last note said 2 lines and this one says 4. The same growth without a note would give
    // Longer, as in the test before; the note's jump makes the scan start again from row 0.
    other.longest.noteChange(other.list.size());
    EXPECT_EQ(other.longest.scan(other.list), LongestLine::Scan::Restarted);
    EXPECT_EQ(other.longest.row(), 2u);

    // Emptied: nothing to measure.
    other.list.clear();
    other.longest.noteChange(0);
    EXPECT_EQ(other.longest.scan(other.list), LongestLine::Scan::Restarted);
    EXPECT_FALSE(other.longest.found());
}

// ---- A long line's blocks ----

// Each byte is 3 pixels wide; counts the bytes it has measured.
struct ByteMeasure {
    using Width = std::int64_t;
    // Points to a counter in the test, because widthOf is const and the measure is passed around
    // as a constant or a temporary.
    std::size_t* measuredBytes;
    std::size_t blockEnd(std::string_view line, std::size_t from, std::size_t most) const {
        return orbelin::wtf8::pieceEnd(line, from, most);
    }
    std::int64_t widthOf(std::string_view block) const {
        *measuredBytes += block.size();
        return std::int64_t(block.size()) * 3;
    }
};

// At 3 pixels a byte, pixel 30000 is byte 10000, the start of the block from 10000 to 11000. With
// a neighbour on each side the span runs from 9000 to 12000 and starts at pixel 27000.
TEST(LongLineBlocks, MeasuresOnlyAsFarAsAskedAndEachByteOnce) {
    const std::string line(100000, 'x');
    std::size_t measured = 0;
    const ByteMeasure measure{&measured};
    LongLineBlocks<ByteMeasure> blocks(line, 1000);

    const auto span = blocks.covering(30000, 30300, measure);  // bytes 10000 to 10100
    // The span needs the first 12000 bytes measured to know its position; the bound leaves room
    // for one block more.
    EXPECT_LE(measured, 13000u) << "not the whole line";
    EXPECT_EQ(span.from, 9000u) << "one block before the one in view";
    EXPECT_EQ(span.to, 12000u) << "one block after the one in view";
    EXPECT_EQ(span.x, 27000);

    EXPECT_EQ(blocks.width(measure), 300000);
    // The full width adds only the blocks not measured before, so the counter ends at exactly
    // 100000.
    EXPECT_EQ(measured, line.size());
    (void)blocks.covering(0, 600, measure);
    (void)blocks.width(measure);
    EXPECT_EQ(measured, line.size()) << "nothing is measured twice";
}

// The pattern is 7 bytes long and does not divide 1000: byte 1000 is the last byte of the
// four-byte character that starts at 997, so a block of a full 1000 bytes would split it.
TEST(LongLineBlocks, BlocksEndOnCharacterBoundaries) {
    std::string line;
    while (line.size() < 20000) line += "a\xC8\x99\xF0\x9F\x98\x80";  // 1 + 2 + 4 bytes
    std::size_t measured = 0;
    const ByteMeasure measure{&measured};
    LongLineBlocks<ByteMeasure> blocks(line, 1000);
    (void)blocks.width(measure);
    // The step is one pixel less than 1000 bytes take up, so the view's start drifts through the
    // blocks and also falls between two bytes' edges.
    for (std::int64_t x = 0; x < std::int64_t(line.size()) * 3; x += 2999) {
        const auto span = blocks.covering(x, x + 600, measure);
        // Has to stop the test on failure, since the checks below index the line with the span's
        // ends.
        ASSERT_FALSE(span.empty());
        EXPECT_EQ(span.x, std::int64_t(span.from) * 3);
        EXPECT_LE(span.x, x);
        // Near the end of the line the view reaches past the text, so the span only has to cover
        // what there is.
        EXPECT_GE(std::int64_t(span.to) * 3, std::min<std::int64_t>(x + 600, std::int64_t(line.size()) * 3));
        EXPECT_FALSE(orbelin::wtf8::continuesACharacter(line[span.from]));
        if (span.to < line.size()) {
            EXPECT_FALSE(orbelin::wtf8::continuesACharacter(line[span.to]));
        }
    }
}

// An empty span and a width of 0 are the answers for a line without blocks; a caller has to test
// empty() before it uses the span's offsets.
TEST(LongLineBlocks, AnEmptyLineHasNothingToShow) {
    std::size_t measured = 0;
    LongLineBlocks<ByteMeasure> blocks("", 1000);
    EXPECT_TRUE(blocks.covering(0, 100, ByteMeasure{&measured}).empty());
    EXPECT_EQ(blocks.width(ByteMeasure{&measured}), 0);
}

TEST(LongLineBlocks, BothListsShareOneSetOfLimits) {
    // Blocks hold more than a whole line drawn at once would, so a long line
    // is never decoded in more pieces than a view needs.
    EXPECT_GE(kLongLineBlockBytes, 1024u);
    // These are lower bounds, not exact values: the constants may grow without a change here, but
    // not shrink below them.
    EXPECT_GE(kWholeLineBytes, 256u);
    EXPECT_GE(kLongLinesKept, 136u) << "every row of a 4K screen's tallest list";
}

// ---- The readable text colour ----

struct ColourCase {
    const char* name;
    Rgb text, background, shown;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

constexpr Rgb kSilver{192, 192, 192};
// The hexadecimal form puts blue first: C0 is the blue 192, and the two 80s are green and red at
// 128.
constexpr Rgb kSelection{128, 128, 192};  // $00C08080

class ReadableText : public testing::TestWithParam<ColourCase> {};

TEST_P(ReadableText, KeepsTheThemesColourWhereItReadsElseBlackOrWhite) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(readableOn(c.text, c.background), c.shown);
    // The floor holds for the replaced colours too. Against one background the ratios of black and
    // of white multiply to 21, so the better of the two is at least the square root of 21, about
    // 4.6.
    EXPECT_GE(contrastRatio(readableOn(c.text, c.background), c.background), kLeastReadableContrast);
}

// White on the selection stays at 3.6:1 and the grey at 2.8:1 is replaced, so the threshold lies
// between the two. Black then wins on the selection with 21 / 3.6, about 5.8, while the dark blue
// background makes white the better choice.
INSTANTIATE_TEST_SUITE_P(
    Themes, ReadableText,
    testing::Values(ColourCase{"light_theme_on_silver", kBlack, kSilver, kBlack},
                    ColourCase{"light_theme_on_the_selection", kWhite, kSelection, kWhite},  // 3.6:1
                    ColourCase{"high_contrast_white_on_silver", kWhite, kSilver, kBlack},   // 1.8:1
                    ColourCase{"dark_theme_near_white_on_silver", Rgb{252, 252, 252}, kSilver, kBlack},
                    ColourCase{"grey_on_the_selection_black_contrasts_more", Rgb{224, 224, 224}, kSelection,
                               kBlack},  // 2.8:1
                    ColourCase{"white_wins_on_a_dark_background", Rgb{40, 40, 40}, Rgb{20, 20, 60}, kWhite},
                    ColourCase{"readable_colours_stay", Rgb{120, 0, 0}, kSilver, Rgb{120, 0, 0}}),
    caseName<ColourCase>);

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white on black gives
// 1.05 / 0.05 = 21 and a colour on itself gives 1.
TEST(ReadableText, ContrastRatiosOfWcag) {
    EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(kSilver, kSilver), 1.0);
    EXPECT_NEAR(contrastRatio(kWhite, kSilver), 1.82, 0.01);
    EXPECT_NEAR(contrastRatio(kWhite, kSelection), 3.6, 0.05);
}

}  // namespace
