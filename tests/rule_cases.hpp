#pragma once
// The cleaning rule's cases, run against every way a line gets cleaned: the
// core's one-line function, the whole-file cleaning, and the form's handler.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orbelin::testing {

struct RuleCase {
    std::string name;  // letters, digits and underscores: it names a test row
    std::string line;
    std::string cleaned;
    std::optional<std::string> clipboard;  // nullopt: nothing was cut
};

inline void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<RuleCase> ruleCases() {
    const std::string far(30, 'a');  // braces far into the line: the search reads the whole line
    const std::string huge(100'000, 'x');
    return {
        {"TwoGroups", "{1025}{1090}Good evening.", "Good evening.", "{1090}"},
        {"OneGroup", "{25}Only one group", "Only one group", "{25}"},
        {"NoCodes", "No codes here", "No codes here", std::nullopt},
        {"Empty", "", "", std::nullopt},
        {"OnlyCodes", "{1}{2}", "", "{2}"},
        {"LaterBracesStay", "{1}{2}keep {this}", "keep {this}", "{2}"},
        {"DialogueWithBraces", "Hello} world}x", "x", " world}"},
        {"TextBeforeTheFirstBrace", ".{1}{2}x", "x", "{2}"},
        {"NeverTrims", "{1}{2} lead", " lead", "{2}"},
        {"TwoBracesAlone", "}}x", "x", "}"},
        {"OneBraceAlone", "}", "", "}"},
        {"OneCharacter", "x", "x", std::nullopt},
        {"OnlyTwoCutsCount", "{1}{2}{3}x", "{3}x", "{2}"},
        {"OpeningBraceAloneDoesNothing", "{no close", "{no close", std::nullopt},
        {"BytesUntouched", "{1}{2}\xE2\x82\xAC\t\xFF", "\xE2\x82\xAC\t\xFF", "{2}"},
        {"FirstBraceFarIn", far + "}" + far + "}end", "end", far + "}"},
        {"SecondBraceFarIn", "{1}" + far + "}end", "end", far + "}"},
        {"TextThenOneBrace", std::string(23, 'b') + "}x", "x", std::string(23, 'b') + "}"},
        {"HundredThousandBytes", "{1}{2}" + huge, huge, "{2}"},
        {"HundredThousandBytesThenBrace", huge + "}" + "y", "y", huge + "}"},
    };
}

}  // namespace orbelin::testing
