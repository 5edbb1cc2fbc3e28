#include "clean_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/text_search.hpp"
#include "rule_cases.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::RuleCase;

class EveryWayOfCleaning : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EveryWayOfCleaning, OneLine) {
    const RuleCase& c = GetParam();
    const CleanedLine result = cleanLine(c.line);
    EXPECT_EQ(result.text(), c.cleaned);
    EXPECT_EQ(std::string(result.lastCut), c.clipboard.value_or(""));
}

TEST_P(EveryWayOfCleaning, AListOfLines) {
    const RuleCase& c = GetParam();
    LineList source;
    source.append("{0}{0}before");
    source.append(c.line);
    LineList result;
    const std::string lastCut = cleanLines(source, result);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1], c.cleaned);
    EXPECT_EQ(lastCut, c.clipboard.value_or("{0}"));  // an earlier line's cut stays when nothing is cut
}

TEST_P(EveryWayOfCleaning, AFileLoadedCleanedAndSaved) {
    const RuleCase& c = GetParam();
    testing::TempDir dir;
    testing::writeFile(dir.file("in.sub"), c.line + "\r\n");
    const LineList source = loadLineFile(dir.file("in.sub"));
    LineList result;
    cleanLines(source, result);
    saveLineFile(result, dir.file("in.sub.clean"));
    EXPECT_EQ(testing::readFile(dir.file("in.sub.clean")), c.cleaned + "\r\n");
}

// A file that starts with the UTF-8 byte-order mark is cleaned as if the
// mark were not there, and saved with it.
TEST_P(EveryWayOfCleaning, AFileWithTheUtf8MarkLoadedCleanedAndSavedWithIt) {
    const RuleCase& c = GetParam();
    testing::TempDir dir;
    testing::writeFile(dir.file("in.sub"), "\xEF\xBB\xBF" + c.line + "\r\n");
    const LineList source = loadLineFile(dir.file("in.sub"));
    LineList result;
    cleanLines(source, result);
    saveLineFile(result, dir.file("in.sub.clean"));
    EXPECT_EQ(testing::readFile(dir.file("in.sub.clean")), "\xEF\xBB\xBF" + c.cleaned + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, EveryWayOfCleaning, ::testing::ValuesIn(testing::ruleCases()),
                         [](const auto& info) { return info.param.name; });

// The run's loop, as the form runs it: the counter starts at 0 whatever it
// held, and a run that stops part way leaves it at the line that stopped it.
TEST(CleaningRun, CountsFromZeroAndStopsWhereALineFails) {
    struct RunCase {
        std::size_t lines;
        std::size_t failAt;  // lines: none fails
        bool finished;
        std::size_t counter;
        std::vector<std::size_t> visited;
    };
    for (const RunCase& c : {RunCase{3, 3, true, 3, {0, 1, 2}}, RunCase{4, 2, false, 2, {0, 1, 2}},
                             RunCase{0, 0, true, 0, {}}, RunCase{2, 0, false, 0, {0}}}) {
        std::size_t counter = 7;  // what an earlier run left
        std::vector<std::size_t> visited;
        const bool finished = cleanEveryLine(c.lines, counter, [&](std::size_t line) {
            visited.push_back(line);
            return line != c.failAt;
        });
        EXPECT_EQ(finished, c.finished) << c.lines << " lines, failing at " << c.failAt;
        EXPECT_EQ(counter, c.counter) << c.lines << " lines, failing at " << c.failAt;
        EXPECT_EQ(visited, c.visited) << c.lines << " lines, failing at " << c.failAt;
    }
}

TEST(CleaningRule, ResultIsASuffixOfTheLineWithOneCharacterOpener) {
    const std::string line = "{1}{2}text";
    const CleanedLine result = cleanLine(line);
    EXPECT_TRUE(result.isSuffix());
    EXPECT_EQ(result.tail.data(), line.data() + 6);  // no copy was made
}

TEST(CleaningRule, OtherMarkersFollowTheSelectionArithmetic) {
    struct Case {
        std::string open, close, line, cleaned, lastCut;
    };
    const Case cases[] = {
        // Start is the opener's length less one: "<<" keeps the first character.
        {"<<", ">", "a>b>c>d", "a>d", ">c"},
        // Length is the 1-based position of the closer: the cut stops after its
        // first character.
        {"{", "}}", "ab}}cd}}e", "}e", "}cd}"},
        // The closer found across the seam of a kept prefix and the rest.
        {"<<", "ab", "abbz", "az", "b"},
        // An opener longer than the text: the start clamps to the end, nothing is cut.
        {"<<<<<", ">", "ab>", "ab>", ""},
        // An empty closer is never found.
        {"{", "", "{1}{2}x", "{1}{2}x", ""},
    };
    for (const Case& c : cases) {
        const CleanedLine result = cleanLine(c.line, {c.open, c.close});
        EXPECT_EQ(result.text(), c.cleaned) << c.open << " " << c.close << " " << c.line;
        EXPECT_EQ(result.lastCut, c.lastCut) << c.open << " " << c.close << " " << c.line;
        LineList source;
        source.append(c.line);
        LineList cleaned;
        EXPECT_EQ(cleanLines(source, cleaned, {c.open, c.close}), c.lastCut);
        EXPECT_EQ(cleaned[0], c.cleaned);
    }
}

TEST(Position, FollowsTheSearchRules) {
    EXPECT_EQ(position("}", "ab}c}"), 3u);
    EXPECT_EQ(position("}", "}"), 1u);
    EXPECT_EQ(position("}", "abc"), 0u);
    EXPECT_EQ(position("", "abc"), 0u);
    EXPECT_EQ(position("}", ""), 0u);
    EXPECT_EQ(position("abcd", "abc"), 0u);
    EXPECT_EQ(position("B", "abc"), 0u);  // case-sensitive
    EXPECT_EQ(position("bc", "abcbc"), 2u);
    EXPECT_EQ(position(std::string_view("\0", 1), std::string_view("a\0b", 3)), 2u);
}

}  // namespace
}  // namespace orbelin
