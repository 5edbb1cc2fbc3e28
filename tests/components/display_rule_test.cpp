// Which lines show as UTF-8 and which in the platform's 8-bit code page.
#include <gtest/gtest.h>

#include <string>

#include "components/display_rule.hpp"

namespace {

struct Case {
    const char* name;
    // A std::string rather than a C string, so that a line can hold a NUL; such a case must pass
    // its length, as NulInside does.
    std::string bytes;
    bool utf8;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DisplayRule : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayRule, DecidesByTheWholeLine) { EXPECT_EQ(components::showsAsUtf8(GetParam().bytes), GetParam().utf8); }

// The cases sit on both sides of each limit of UTF-8. F4 8F BF BF is U+10FFFF, the last code
// point, and F4 90 80 80 would be U+110000. ED 9F BF is U+D7FF, and ED A0 80 would be the
// surrogate U+D800. C0 AF spells the slash, 2F, in two bytes where one is enough. In the 1250
// line, E3 announces two continuation bytes but a space follows. The last case puts its bad byte
// after 100000 good ones, so checking only the start of a line would fail it.
INSTANTIATE_TEST_SUITE_P(
    Lines, DisplayRule,
    ::testing::Values(
        Case{"Empty", "", true},
        Case{"Ascii", "Good evening.", true},
        Case{"RomanianUtf8", "Bun\xC4\x83 seara", true},
        Case{"RomanianWindows1250", "Bun\xE3 seara", false},
        Case{"ThreeByteCharacter", "\xE2\x82\xAC 5", true},
        Case{"FourByteCharacter", "\xF0\x9F\x98\x80", true},
        Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", true},
        Case{"ByteOrderMarkIsACharacter", "\xEF\xBB\xBFtext", true},
        Case{"NoncharacterIsValid", "\xEF\xBF\xBE", true},
        Case{"NulInside", std::string("a\0b", 3), true},
        Case{"LoneContinuationByte", "a\x80", false},
        Case{"MissingContinuation", "\xC4 x", false},
        Case{"CutAtTheEnd", "ok \xE2\x82", false},
        Case{"OverlongTwoBytes", "\xC0\xAF", false},
        Case{"OverlongC1", "\xC1\xBF", false},
        Case{"OverlongThreeBytes", "\xE0\x80\xAF", false},
        Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", false},
        Case{"EncodedSurrogate", "\xED\xA0\x80", false},
        Case{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
        Case{"AboveLargestCodePoint", "\xF4\x90\x80\x80", false},
        Case{"LeadByteF5", "\xF5\x80\x80\x80", false},
        Case{"ByteFF", "\xFF", false},
        Case{"ValidThenInvalidFarAway", std::string(100000, 'a') + "\xE9", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
