// The rules both front ends share (components/), each by a table of cases.
// Built and run in both builds: on Linux and, for Windows, under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/components.hpp"
#include "components/error_box.hpp"
#include "components/event_handlers.hpp"
#include "components/find_text.hpp"
#include "components/gauge_value.hpp"
#include "components/line_edit.hpp"
#include "components/program_title.hpp"
#include "../platform_case.hpp"
#include "../publish_cuts_cases.hpp"

namespace {

// What reached the error report, as the error box would say it (nothing for
// a silent EAbort).
std::vector<std::string> reported;

}  // namespace

// The front ends' applications define this; here it keeps what it is given.
void components::reportHandlerError(std::exception_ptr error) {
    // A silent exception has no text, but it still leaves an entry, so a test can tell an EAbort
    // that was reported from one that never arrived here.
    reported.push_back(components::errorBoxText(error).value_or("(silent)"));
}

namespace {

using namespace components;

// ---- The error box's text ----

struct MessageCase {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxText : public testing::TestWithParam<MessageCase> {};

// The rule compares the last character with '.' by its code and does not look for punctuation,
// which is why "Really?" gets a period and "a -" does not.
TEST_P(ErrorBoxText, AddsAPeriodUnlessTheLastCharacterIsAtMostOne) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// The period is 0x2E: space (0x20), '!' (0x21) and '-' (0x2D) are not above it, '/' (0x2F) and '?'
// (0x3F) are. The text past ASCII ends in byte 0x99, which as a signed char would be negative and
// wrongly count as below the period. An empty message has no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxText,
                         testing::Values(MessageCase{"plain", "Cannot open file a", "Cannot open file a."},
                                         MessageCase{"period", "Done.", "Done."},
                                         MessageCase{"bang", "Stop!", "Stop!"},  // '!' is below '.'
                                         MessageCase{"hyphen", "a -", "a -"},    // '-' is just below '.'
                                         MessageCase{"space", "Trailing ", "Trailing "},
                                         MessageCase{"slash", "Path /", "Path /."},  // '/' is just above '.'
                                         MessageCase{"question", "Really?", "Really?."},
                                         MessageCase{"past ASCII", "Fi\xC8\x99ier \xC8\x99", "Fi\xC8\x99ier \xC8\x99."},
                                         MessageCase{"empty", "", ""}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Some names in this table hold spaces, which GoogleTest does not
                             // accept in a test's name.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(ErrorBoxTextOfAnException, EAbortIsSilentAnythingElseIsShown) {
    // Being generic, it throws each value with its own type, so EAbort is not reduced to a base
    // class on the way.
    const auto textOf = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            // Has to be called inside the handler; outside it current_exception() returns null.
            return errorBoxText(std::current_exception());
        }
    };
    EXPECT_EQ(textOf(EAbort()), std::nullopt);
    EXPECT_EQ(textOf(std::runtime_error("Stream write error")), "Stream write error.");
    // An int carries no message, so a fixed text stands in for it.
    EXPECT_EQ(textOf(42), "Unknown error.");
}

// ---- An event's dispatch ----

struct Sender {};

TEST(NotifyEvent, CallsTheHandlerWithTheSenderAndStopsWhatItThrows) {
    // The list is shared by the whole program, so entries from a test that ran earlier have to go
    // first.
    reported.clear();
    NotifyEvent<Sender> event;
    Sender sender;
    // This asks whether a handler is set; the next line calls the event, whose result says whether
    // the call went through without an exception.
    EXPECT_FALSE(event);
    EXPECT_TRUE(event(&sender)) << "no handler: nothing to fail";

    Sender* seen = nullptr;
    event = [&](Sender* s) { seen = s; };
    EXPECT_TRUE(event(&sender));
    EXPECT_EQ(seen, &sender);
    EXPECT_TRUE(reported.empty());

    event = [](Sender*) { throw std::runtime_error("Unable to insert a line"); };
    EXPECT_FALSE(event(&sender));
    event = [](Sender*) { throw EAbort(); };
    EXPECT_FALSE(event(&sender));
    // Both exceptions were stopped inside the event and passed to reportHandlerError, one entry
    // each and in the order thrown. The first has gained its period from the error box's rule.
    EXPECT_EQ(reported, (std::vector<std::string>{"Unable to insert a line.", "(silent)"}));
}

// ---- The gauge's percentage ----

struct GaugeCase {
    const char* name;
    int minValue, maxValue, progress;
    // Can lie outside 0 to 100, while the text and the bar are held inside: 250 is shown as "100%"
    // and -100 as "0%".
    int percentDone;  // unclamped
    std::string text;
    int barEnd;  // for the program's gauge, 289 pixels wide
};

class Gauge : public testing::TestWithParam<GaugeCase> {};

TEST_P(Gauge, PercentTextAndBar) {
    const GaugeCase& c = GetParam();
    GaugeValue gauge;
    gauge.setMinValue(c.minValue);
    gauge.setMaxValue(c.maxValue);
    gauge.setProgress(c.progress);
    EXPECT_EQ(gauge.percentDone(), c.percentDone);
    EXPECT_EQ(gauge.text(), c.text);
    // Each expected end is 288, the last pixel's index, times the shown percentage over 100
    // without the fraction: 33 gives 95.04, so 95. The bar follows the whole percentage, not the
    // exact progress, where a third would give 96.
    EXPECT_EQ(gauge.barEnd(289), c.barEnd);
}

// Percentages are cut, not rounded: two of three is 66, and 9999 in a million is 0. Equal bounds
// give 0 instead of a division by zero. From INT_MIN to INT_MAX the range is 4294967295, more than
// an int holds, so the subtraction and the multiplication by 100 need a wider type.
INSTANTIATE_TEST_SUITE_P(
    Values, Gauge,
    testing::Values(GaugeCase{"max_equals_min", 5, 5, 7, 0, "0%", 0},
                    GaugeCase{"start", 0, 100, 0, 0, "0%", 0},
                    GaugeCase{"one_percent", 0, 100, 1, 1, "1%", 2},
                    GaugeCase{"one_of_three", 0, 3, 1, 33, "33%", 95},
                    GaugeCase{"two_of_three", 0, 3, 2, 66, "66%", 190},
                    GaugeCase{"fifty_seven", 0, 100, 57, 57, "57%", 164},
                    GaugeCase{"end", 0, 3, 3, 100, "100%", 288},
                    GaugeCase{"offset_range", 10, 20, 15, 50, "50%", 144},
                    GaugeCase{"just_under_one_percent", 0, 1000000, 9999, 0, "0%", 0},
                    GaugeCase{"whole_int_range", INT_MIN, INT_MAX, INT_MAX, 100, "100%", 288},
                    GaugeCase{"middle_of_the_int_range", INT_MIN, INT_MAX, 0, 50, "50%", 144},
                    GaugeCase{"past_max_draws_full", 0, 10, 25, 250, "100%", 288},
                    GaugeCase{"below_min_draws_empty", 10, 20, 0, -100, "0%", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GaugeRepaint, ReportsAChangeOnlyWhenTheShownPercentageChanges) {
    GaugeValue gauge;
    gauge.setMaxValue(1000000);
    int changes = 0;
    // setProgress returns whether the gauge needs redrawing, added here as 0 or 1. The percentage
    // moves at each multiple of 10000, so a million steps make 100 redraws.
    for (int progress = 1; progress <= 1000000; ++progress) changes += gauge.setProgress(progress);
    EXPECT_EQ(changes, 100);
    EXPECT_FALSE(gauge.setProgress(1000000)) << "the same progress again";
}

// The setters of the range answer by another rule than setProgress: a bound that differs from the
// old one is a change, whatever the percentage does.
TEST(GaugeRepaint, ANewRangeIsShownAtOnceEvenWhereThePercentageStays) {
    GaugeValue gauge;
    gauge.setMaxValue(1000000);
    gauge.setProgress(1000000);
    EXPECT_TRUE(gauge.setMaxValue(999999)) << "past the end: still 100%, but a new maximum";
    EXPECT_FALSE(gauge.setMaxValue(999999)) << "the same maximum again";
    // From -5 to 999999 the range is 1000004 and the progress is 1000005 above the minimum, so the
    // percentage is still 100.
    EXPECT_TRUE(gauge.setMinValue(-5)) << "still 100%, but a new minimum";
    EXPECT_FALSE(gauge.setMinValue(-5)) << "the same minimum again";
    EXPECT_TRUE(gauge.setMaxValue(-5)) << "max equal to min shows 0%";
    EXPECT_EQ(gauge.percentDone(), 0);
}

// ---- The application's title ----

std::u16string asciiUpper(std::u16string s) {
    // The test for 128 keeps toupper within the values it is defined for and leaves other
    // characters as they are, so the expected titles do not depend on the locale's tables.
    for (char16_t& c : s) if (c < 128) c = char16_t(std::toupper(int(c)));
    return s;
}
std::u16string asciiLower(std::u16string s) {
    for (char16_t& c : s) if (c < 128) c = char16_t(std::tolower(int(c)));
    return s;
}

struct TitleCase {
    const char* name;
    std::u16string path;
    // With no '/' in it, a Windows path is all name here: the whole path is cut at its first dot
    // and put in lower case after its first letter.
    std::u16string posixTitle;  // only '/' ends a folder
    std::u16string windowsTitle;  // '\\' ends a folder and ':' a drive
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class ProgramTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ProgramTitle, NameWithoutFolderAndFromTheFirstDotFirstLetterUpper) {
    const TitleCase& c = GetParam();
    // onThisPlatform picks the column of the build that runs, so one run checks only one of the
    // two titles; a change to the rule needs both builds.
    EXPECT_TRUE(programTitle(c.path, asciiUpper, asciiLower) == orbelin::testing::onThisPlatform(c.posixTitle, c.windowsTitle));
}

// The folder goes first, then everything from the first dot of what is left, then the case is set:
// ORBELIN.EXE becomes ORBELIN and then Orbelin. U+012F and U+015C have the codes of '/' and '\\'
// as their low bytes, so a comparison that narrowed the characters would split there. A name that
// starts with its dot leaves an empty title.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramTitle,
    testing::Values(TitleCase{"installed", u"/usr/bin/orbelin", u"Orbelin", u"/usr/bin/orbelin"},
                    TitleCase{"windows_upper_case", u"C:\\Program Files\\x\\ORBELIN.EXE", u"C:\\program files\\x\\orbelin", u"Orbelin"},
                    TitleCase{"everything_from_the_first_dot_goes", u"d:\\orbelin.v2.exe", u"D:\\orbelin", u"Orbelin"},
                    TitleCase{"a_dot_in_a_folder_is_no_dot_of_the_name", u"/opt/my.tools/ORBelin", u"Orbelin", u"/opt/my"},
                    TitleCase{"a_dot_in_a_windows_folder", u"C:\\my.tools\\ORBelin", u"C:\\my", u"Orbelin"},
                    TitleCase{"drive_alone", u"c:orbelin.exe", u"C:orbelin", u"Orbelin"},
                    TitleCase{"a_backslash", u"a\\B.x", u"A\\b", u"B"},
                    TitleCase{"a_forward_slash_on_windows", u"C:\\x/ORB.exe", u"Orb", u"X/orb"},
                    TitleCase{"past_ascii_no_separator", u"/\u012F\u015C:ab", u"\u012F\u015C:ab", u"Ab"},
                    TitleCase{"bare", u"x", u"X", u"X"},
                    TitleCase{"only_an_extension", u"/bin/.hidden", u"", u"/bin/"},
                    TitleCase{"empty", u"", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The find text's limit ----

struct FindTextCase {
    const char* name;
    std::string text;
    // What is left of the text after the limit; a text within it comes back unchanged.
    std::string kept;
};

class FindText : public testing::TestWithParam<FindTextCase> {};

TEST_P(FindText, HoldsAtMost255Characters) { EXPECT_EQ(limitFindText(GetParam().text), GetParam().kept); }

std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// The limit counts characters, not bytes: 255 two-byte characters are 510 bytes. In the last case
// the "a" counts as one, so 254 of the 300 four-byte characters fit, each counted once although
// UTF-16 would need two units for it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindText,
    testing::Values(FindTextCase{"marker", "{", "{"},
                    FindTextCase{"empty", "", ""},
                    FindTextCase{"exactly_255", repeated("x", 255), repeated("x", 255)},
                    FindTextCase{"longer", repeated("x", 300), repeated("x", 255)},
                    // Two bytes a character: cut after 255 characters, never inside one.
                    FindTextCase{"past_ASCII", repeated("\xC8\x99", 256), repeated("\xC8\x99", 255)},
                    FindTextCase{"four_byte_characters", std::string("a").append(repeated("\xF0\x9F\x98\x80", 300)),
                                 std::string("a").append(repeated("\xF0\x9F\x98\x80", 254))}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A message box's caption ----

TEST(MessageBox, CaptionFollowsTheType) {
    // A confirmation's caption is "Confirm", the one here that differs from its type's name.
    const std::pair<MsgDlgType, std::string> cases[] = {{MsgDlgType::mtWarning, "Warning"},
                                                        {MsgDlgType::mtError, "Error"},
                                                        {MsgDlgType::mtInformation, "Information"},
                                                        {MsgDlgType::mtConfirmation, "Confirm"}};
    for (const auto& [type, caption] : cases) EXPECT_EQ(captionOf(type), caption);
}

// ---- The cuts of a run reach the system clipboard once the program waits for input ----

class RecordingEdit : public LineEdit {
public:
    // What the platform's event loop does with a request it was given.
    void waitForInput() {
        // Without a request nothing is published, so a run that forgot to ask shows up as a
        // missing piece in the test.
        if (!asked_) return;
        // Cleared before publishing, so that a request made while publishing would stay for the
        // next wait.
        asked_ = false;
        publishPending();
    }
    // Mutable because publishCut is const and still has to record.
    mutable std::vector<std::string> published;
    int requests = 0;

protected:
    void publishLater() override {
        // Only counts and remembers the request. Publishing from here would put a piece on the
        // clipboard in the middle of a run.
        ++requests;
        asked_ = true;
    }
    // Makes a string of its own, since the view need not outlive the call.
    void publishCut(std::string_view piece) const override { published.emplace_back(piece); }

private:
    bool asked_ = false;
};

using orbelin::testing::CutsCase;
using orbelin::testing::cutThroughFirstBrace;

class PublishCuts : public testing::TestWithParam<CutsCase> {};

// The lines before the run leave the edit in the state the case asks for, and the wait publishes
// whatever they cut. Clearing the records afterwards makes the checks count the run alone.
TEST_P(PublishCuts, TheLastPieceOfTheRunOnceTheProgramWaitsForInput) {
    const CutsCase& c = GetParam();
    RecordingEdit ed;
    for (const char* line : c.before) cutThroughFirstBrace(ed, line);
    ed.waitForInput();
    ed.published.clear();
    ed.requests = 0;
    for (const char* line : c.run) {
        cutThroughFirstBrace(ed, line);
        // Checked after each line, so a cut published too early fails at the line that caused it.
        EXPECT_TRUE(ed.published.empty()) << "not while the run goes on";
    }
    // However many lines of the run are cut, the edit asks once, and a run that publishes nothing
    // must not ask at all.
    EXPECT_EQ(ed.requests, c.published.empty() ? 0 : 1) << "one request to the platform a run";
    ed.waitForInput();
    // Compares the whole list, so an extra piece published before the right one fails as well.
    EXPECT_EQ(ed.published, c.published);
}

INSTANTIATE_TEST_SUITE_P(Runs, PublishCuts, testing::ValuesIn(orbelin::testing::publishCutsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
