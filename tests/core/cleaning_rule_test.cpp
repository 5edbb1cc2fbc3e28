#include "orbelin/cleaning_rule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orbelin/text_search.hpp"

namespace orbelin {
namespace {

struct RuleCase {
    std::string line;
    std::string cleaned;
    std::optional<std::string> clipboard;  // nullopt: nothing was cut
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.line); }

class CleaningRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CleaningRule, CleansLineAndReportsLastCut) {
    const RuleCase& c = GetParam();
    const CleanedLine result = cleanLine(c.line);
    EXPECT_EQ(result.text(), c.cleaned);
    if (c.clipboard) {
        EXPECT_EQ(result.lastCut, *c.clipboard);
    } else {
        EXPECT_TRUE(result.lastCut.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleaningRule,
    ::testing::Values(
        RuleCase{"{1025}{1090}Good evening.", "Good evening.", "{1090}"},
        RuleCase{"{25}Only one group", "Only one group", "{25}"},
        RuleCase{"No codes here", "No codes here", std::nullopt},
        RuleCase{"", "", std::nullopt},
        RuleCase{"{1}{2}", "", "{2}"},
        RuleCase{"{1}{2}keep {this}", "keep {this}", "{2}"},
        RuleCase{"Hello} world}x", "x", " world}"},
        RuleCase{".{1}{2}x", "x", "{2}"},
        // Never trims, never checks the piece starts with "{".
        RuleCase{"{1}{2} lead", " lead", "{2}"},
        RuleCase{"}}x", "x", "}"},
        RuleCase{"}", "", "}"},
        RuleCase{"{1}{2}{3}x", "{3}x", "{2}"},
        // Only the closing brace counts: an opening brace alone does nothing.
        RuleCase{"{no close", "{no close", std::nullopt},
        // Bytes go through untouched, high bytes and tabs included.
        RuleCase{"{1}{2}\xE2\x82\xAC\t\xFF", "\xE2\x82\xAC\t\xFF", "{2}"}));

TEST(CleaningRule, ResultIsASuffixOfTheLineWithOneCharacterOpener) {
    const std::string line = "{1}{2}text";
    const CleanedLine result = cleanLine(line);
    EXPECT_TRUE(result.isSuffix());
    EXPECT_EQ(result.tail.data(), line.data() + 6);  // no copy was made
}

TEST(CleaningRule, HandlesLinesFarBeyondOldListLimit) {
    const std::string body(100'000, 'x');
    const std::string line = "{1}{2}" + body;
    const CleanedLine result = cleanLine(line);
    EXPECT_EQ(result.text(), body);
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
        // An opener longer than the text: the start clamps to the end, nothing is cut.
        {"<<<<<", ">", "ab>", "ab>", ""},
        // An empty closer is never found.
        {"{", "", "{1}{2}x", "{1}{2}x", ""},
    };
    for (const Case& c : cases) {
        const CleanedLine result = cleanLine(c.line, {c.open, c.close});
        EXPECT_EQ(result.text(), c.cleaned) << c.open << " " << c.close << " " << c.line;
        EXPECT_EQ(result.lastCut, c.lastCut) << c.open << " " << c.close << " " << c.line;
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
    EXPECT_EQ(position(std::string_view("\0", 1), std::string_view("a\0b", 3)), 2u);
}

}  // namespace
}  // namespace orbelin
