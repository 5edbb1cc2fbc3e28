#pragma once
// The main form's behaviour as a user meets it, one table for both front
// ends: each scenario writes its files, presses Start (answering the open
// dialog), looks at the window, then asks to close it (answering the
// question). Each front end's form test supplies a FormDriver for what only
// its platform can do (dialogs, the clipboard, keys, pixels) and plays every
// scenario with playScenario, which checks each one the same way on both.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "list_capacity.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "program_caption.hpp"
#include "rule_cases.hpp"

namespace orbelin::testing {

enum class Reply { Yes, No, Cancel };

struct FormFile {
    std::string name{};
    std::optional<std::string> bytes{};  // nullopt: a folder of that name
};

// One press of Start.
struct Press {
    std::optional<std::string> choose{};  // the name answered in the open dialog, in the test's folder; nullopt: cancelled
    std::optional<std::size_t> sourceLimit{};  // lines the source list takes, set before the press
    std::optional<std::size_t> resultLimit{};  // lines the result list takes, set before the press
    std::vector<std::string> errors{};         // the error boxes' texts; '@' stands for the test's folder
    bool startEnabled = false;               // afterwards
    std::optional<std::size_t> sourceLines{};  // afterwards, when it matters
};

// One close request.
struct CloseTry {
    std::optional<Reply> reply{};  // the answer to the question; nullopt: no question may be asked
    bool closes = true;
    std::vector<std::string> errors{};  // error boxes after the question
    std::optional<std::string> removeFolderFirst{};
};

struct FormScenario {
    std::string name{};  // letters, digits and underscores: it names a test row
    std::vector<FormFile> files{};
    std::vector<Press> presses{};
    // After the presses.
    bool results = true;        // the results window; otherwise still the compact one
    std::string captionName{};    // the file the caption names; empty: the form's own caption
    std::vector<std::string> lines{};  // the result list
    int gaugeMax = 100;
    int percent = 100;
    std::optional<std::string> clipboard{};  // nullopt: what it held before is kept
    bool tabReachesTheList = false;        // Tab, twice, puts and keeps the focus on the result list
    std::vector<CloseTry> closes{};
    std::optional<FormFile> output{};  // after the closes; bytes nullopt: no such file
};

inline void PrintTo(const FormScenario& s, std::ostream* os) { *os << s.name; }

inline std::string expectedCaption(const std::string& fileName) {
    return fileName.empty() ? std::string(ORBELIN_CAPTION) : fileName + " - " ORBELIN_CAPTION;
}

// What only a front end can do or see. Texts are UTF-8.
class FormDriver {
public:
    virtual ~FormDriver() = default;
    // A name in the test's folder as a full path.
    [[nodiscard]] virtual std::string pathOf(const std::string& name) const = 0;
    virtual void write(const FormFile& file) = 0;
    virtual void removeFolder(const std::string& name) = 0;
    // The file's bytes, or nullopt when there is no such file.
    [[nodiscard]] virtual std::optional<std::string> read(const std::string& name) const = 0;
    virtual void setClipboard(const std::string& text) = 0;
    [[nodiscard]] virtual std::string clipboard() const = 0;
    // Presses Start, the open dialog answering `path` or cancelled; returns the texts of the boxes shown.
    virtual std::vector<std::string> pressStart(const std::optional<std::string>& path) = 0;
    // A close request, the question (if asked) answered `reply` and any error box closed; returns
    // whether the form closed and the texts of the boxes shown.
    virtual bool requestClose(const std::optional<Reply>& reply, std::vector<std::string>& shown) = 0;
    [[nodiscard]] virtual std::string caption() const = 0;
    // What the gauge writes across itself and tells a screen reader, such as "57%".
    [[nodiscard]] virtual std::string gaugeText() const = 0;
    // The outer window: left, top, width, height.
    [[nodiscard]] virtual std::vector<int> frame() const = 0;
    // The compact window's outer width and height: the design's, unless the
    // front end's frame goes around the row of Start and the gauge instead.
    [[nodiscard]] virtual std::vector<int> compactSize() const { return {353, 49}; }
    // The result list is shown, fills the client area in whole rows and covers Start and the gauge.
    [[nodiscard]] virtual bool resultListCoversTheWindow() const = 0;
    // Presses Tab; whether the result list has the focus then.
    virtual bool tabFocusesTheResultList() = 0;
};

namespace scenario_detail {

// "@name" names a file in the test's folder and runs to the text's closing
// period: "Cannot open file @nope.sub."
inline std::string withFolder(const std::string& text, const FormDriver& driver) {
    const std::size_t at = text.find('@');
    if (at == std::string::npos || text.back() != '.') return text;
    const std::size_t end = text.size() - 1;
    return text.substr(0, at) + driver.pathOf(text.substr(at + 1, end - at - 1)) + text.substr(end);
}

inline std::string joined(const std::vector<std::string>& texts) {
    std::string all = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) all += '|';
        all.append(texts[i], 0, 80);
    }
    all += ']';
    return all;
}

}  // namespace scenario_detail

// Plays `s` on `form` through `driver`; returns what differed from the scenario, nothing when it all held.
template <class Form>
std::vector<std::string> playScenario(const FormScenario& s, Form& form, FormDriver& driver) {
    using scenario_detail::joined;
    using scenario_detail::withFolder;
    std::vector<std::string> faults;
    const auto expect = [&](bool held, const std::string& what) {
        if (!held) faults.push_back(what);
    };
    const auto texts = [&](const std::vector<std::string>& errors, const char* question) {
        std::vector<std::string> all;
        if (question) all.emplace_back(question);
        for (const std::string& e : errors) all.push_back(withFolder(e, driver));
        return all;
    };

    for (const FormFile& file : s.files) driver.write(file);
    const std::string before = "held before the run";
    driver.setClipboard(before);

    for (std::size_t i = 0; i < s.presses.size(); ++i) {
        const Press& press = s.presses[i];
        const std::string which = "press " + std::to_string(i + 1) + ": ";
        if (press.sourceLimit) testing::ListCapacity::limit(form.m1->items().lines(), *press.sourceLimit);
        if (press.resultLimit) testing::ListCapacity::limit(form.m2->items().lines(), *press.resultLimit);
        const std::optional<std::string> path =
            press.choose ? std::optional<std::string>(driver.pathOf(*press.choose)) : std::nullopt;
        const std::vector<std::string> shown = driver.pressStart(path);
        expect(shown == texts(press.errors, nullptr), which + "boxes " + joined(shown));
        expect(form.v->isEnabled() == press.startEnabled, which + "Start enabled: " + std::to_string(form.v->isEnabled()));
        if (press.sourceLines)
            expect(form.m1->items().count() == *press.sourceLines,
                   which + "source lines: " + std::to_string(form.m1->items().count()));
    }

    // The window after the run.
    const auto checkWindow = [&](const std::string& when) {
        const std::vector<int> frame = driver.frame();
        if (s.results) {
            expect(frame == std::vector<int>{120, 75, 550, 400}, when + "not the results window's frame");
            expect(driver.resultListCoversTheWindow(), when + "the result list does not cover the window");
        } else {
            expect(frame.size() == 4 && std::vector<int>{frame[2], frame[3]} == driver.compactSize(),
                   when + "not the compact window");
        }
        expect(driver.caption() == expectedCaption(s.captionName), when + "caption " + driver.caption());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < form.m2->items().count(); ++i) lines.emplace_back(form.m2->items()[i]);
        expect(lines == s.lines, when + "result lines " + joined(lines));
    };
    checkWindow("");
    expect(form.pro->maxValue() == s.gaugeMax, "gauge maximum " + std::to_string(form.pro->maxValue()));
    const std::string gauge = driver.gaugeText();
    expect(gauge == std::to_string(s.percent) + "%", "gauge at " + gauge);
    const std::string clipboard = driver.clipboard();
    expect(clipboard == s.clipboard.value_or(before),
           "clipboard " + clipboard.substr(0, 80) + " (" + std::to_string(clipboard.size()) + " bytes)");
    if (s.results && !s.presses.empty() && s.presses.back().choose) {
        // The lines are the core's own run over the same file.
        LineList cleaned;
        cleanLines(loadLineFile(std::string(form.op->fileName())), cleaned);
        bool same = cleaned.size() == form.m2->items().count();
        for (std::size_t i = 0; same && i < cleaned.size(); ++i) same = cleaned[i] == form.m2->items()[i];
        expect(same, "the result list differs from the core's run over the file");
    }
    if (s.tabReachesTheList) {
        expect(driver.tabFocusesTheResultList(), "Tab: the result list has no focus");
        expect(driver.tabFocusesTheResultList(), "Tab again: the focus left the result list");
    }

    for (std::size_t i = 0; i < s.closes.size(); ++i) {
        const CloseTry& close = s.closes[i];
        const std::string which = "close " + std::to_string(i + 1) + ": ";
        if (close.removeFolderFirst) driver.removeFolder(*close.removeFolderFirst);
        std::vector<std::string> shown;
        const bool closed = driver.requestClose(close.reply, shown);
        expect(closed == close.closes, which + (closed ? "closed" : "stayed open"));
        expect(shown == texts(close.errors, close.reply ? "Salvati Fisierul Subtitrat curatat ?" : nullptr),
               which + "boxes " + joined(shown));
        if (!closed) checkWindow(which + "after it, ");  // the window stays as it was
    }
    if (s.output) {
        const std::optional<std::string> bytes = driver.read(s.output->name);
        const std::string shown = bytes ? std::string(1, '"').append(*bytes, 0, 80).append(1, '"') : "absent";
        expect(bytes == s.output->bytes, s.output->name + ": " + shown);
    }
    return faults;
}

inline std::vector<FormScenario> formScenarios() {
    std::vector<FormScenario> all = {
        {.name = "ARunShowsTheCleanedLines",
         .files = {{"film.sub", "{1025}{1090}Good evening.\r\n{25}Only one group\nNo codes here\r\r"
                                "{1}{2}keep {this}\r\nHello} world}x\r\n\xBA\x9E{3}{4}\r\n"}},
         .presses = {{.choose = "film.sub"}},
         .captionName = "film.sub",
         .lines = {"Good evening.", "Only one group", "No codes here", "", "keep {this}", "x", ""},
         .gaugeMax = 7,
         .clipboard = "{4}",  // the last piece cut
         .tabReachesTheList = true,
         .closes = {{.reply = Reply::No}},
         .output = FormFile{"film.sub.clean", std::nullopt}},
        {.name = "ClosingBeforeAnyRunAsksNothing", .results = false, .percent = 0, .closes = {{}}},
        {.name = "ACancelledDialogChangesNothing",
         .presses = {{.choose = std::nullopt, .startEnabled = true, .sourceLines = 0}},
         .results = false,
         .percent = 0,
         .closes = {{}}},  // no question before a run
        {.name = "AMissingFileIsReportedAndStartWorksAgain",
         .files = {{"now.sub", "{1}{2}now\r\n"}},
         .presses = {{.choose = "nope.sub", .errors = {"Cannot open file @nope.sub."}, .startEnabled = true,
                      .sourceLines = 0},
                     {.choose = "now.sub"}},
         .captionName = "now.sub",
         .lines = {"now"},
         .gaugeMax = 1,
         .clipboard = "{2}"},
        {.name = "AMissingFileThenClosingAsksNothing",
         .presses = {{.choose = "nope.sub", .errors = {"Cannot open file @nope.sub."}, .startEnabled = true}},
         .results = false,
         .percent = 0,
         .closes = {{}}},
        {.name = "AMissingNameWithoutExtensionIsReportedAsTyped",
         .presses = {{.choose = "absent", .errors = {"Cannot open file @absent."}, .startEnabled = true}},
         .results = false,
         .percent = 0},
        {.name = "ANameWithoutExtensionOpensTheFileWithADefaultExtension",
         .files = {{"oneline.sub", "{1}{2}found\r\n"}},
         .presses = {{.choose = "oneline"}},
         .captionName = "oneline.sub",
         .lines = {"found"},
         .gaugeMax = 1,
         .clipboard = "{2}"},
        {.name = "AnExistingNameWithoutExtensionOpensAsTyped",
         .files = {{"noext", "{1}{2}typed\r\n"}, {"noext.txt", "{1}{2}not this one\r\n"}},
         .presses = {{.choose = "noext"}},
         .captionName = "noext",
         .lines = {"typed"},
         .gaugeMax = 1,
         .clipboard = "{2}"},
        {.name = "ASourceListThatRefusesLinesLeavesStartEnabled",
         .files = {{"three.sub", "{1}{2}a\r\n{1}{2}b\r\n{1}{2}c\r\n"}},
         .presses = {{.choose = "three.sub", .sourceLimit = 2, .errors = {"Unable to insert a line."},
                      .startEnabled = true, .sourceLines = 0},
                     {.choose = "three.sub", .sourceLimit = 3, .sourceLines = 3}},  // a new load
         .captionName = "three.sub",
         .lines = {"a", "b", "c"},
         .gaugeMax = 3,
         .clipboard = "{2}"},
        {.name = "ARunThatStopsPartWayLeavesNothingToSave",
         .files = {{"in.sub", "{1}{2}a\r\n{1}{2}b\r\n{1}{2}c\r\n{1}{2}d\r\n"},
                   {"in.sub.clean", "a complete older result\r\n"}},
         .presses = {{.choose = "in.sub", .resultLimit = 2, .errors = {"Unable to insert a line."}}},
         .results = false,
         .lines = {"a", "b"},
         .gaugeMax = 4,
         .percent = 50,
         .clipboard = "{2}",  // the cuts of the lines cleaned reach the clipboard all the same
         // Half the lines must not replace a whole older result: no question.
         .closes = {{}},
         .output = FormFile{"in.sub.clean", "a complete older result\r\n"}},
        {.name = "AnEmptyFileGivesAnEmptyResultsWindowAndAnEmptyOutput",
         .files = {{"empty.txt", ""}},
         .presses = {{.choose = "empty.txt"}},
         .captionName = "empty.txt",
         .gaugeMax = 0,
         .percent = 0,
         .closes = {{.reply = Reply::Yes}},
         .output = FormFile{"empty.txt.clean", ""}},
        {.name = "AOneLineFileFillsTheGauge",
         .files = {{"one.sub", "{1}{2}x"}},
         .presses = {{.choose = "one.sub"}},
         .captionName = "one.sub",
         .lines = {"x"},
         .gaugeMax = 1,
         .clipboard = "{2}"},
        {.name = "YesReplacesTheOutputWithoutAsking",
         .files = {{"s.sub", "{1}{2}x\n\n{3}y"}, {"s.sub.clean", "previous"}},
         .presses = {{.choose = "s.sub"}},
         .captionName = "s.sub",
         .lines = {"x", "", "y"},
         .gaugeMax = 3,
         .clipboard = "{3}",
         .closes = {{.reply = Reply::Yes}},
         .output = FormFile{"s.sub.clean", "x\r\n\r\ny\r\n"}},
        {.name = "NoClosesWithoutSaving",
         .files = {{"s.sub", "{1}{2}x\n\n{3}y"}, {"s.sub.clean", "previous"}},
         .presses = {{.choose = "s.sub"}},
         .captionName = "s.sub",
         .lines = {"x", "", "y"},
         .gaugeMax = 3,
         .clipboard = "{3}",
         .closes = {{.reply = Reply::No}},
         .output = FormFile{"s.sub.clean", "previous"}},
        {.name = "CancelKeepsTheWindowAndTheNextCloseAsksAgain",
         .files = {{"s.sub", "{1}{2}x\n\n{3}y"}, {"s.sub.clean", "previous"}},
         .presses = {{.choose = "s.sub"}},
         .captionName = "s.sub",
         .lines = {"x", "", "y"},
         .gaugeMax = 3,
         .clipboard = "{3}",
         .closes = {{.reply = Reply::Cancel, .closes = false}, {.reply = Reply::Cancel, .closes = false},
                    {.reply = Reply::No}},
         .output = FormFile{"s.sub.clean", "previous"}},
        {.name = "AFailedSaveKeepsTheWindowAndAsksAgain",
         .files = {{"f.sub", "{1}{2}x\r\n"}, {"f.sub.clean", std::nullopt}},  // a folder where the output goes
         .presses = {{.choose = "f.sub"}},
         .captionName = "f.sub",
         .lines = {"x"},
         .gaugeMax = 1,
         .clipboard = "{2}",
         .closes = {{.reply = Reply::Yes, .closes = false, .errors = {"Cannot create file @f.sub.clean."}},
                    {.reply = Reply::Yes, .removeFolderFirst = "f.sub.clean"}},
         .output = FormFile{"f.sub.clean", "x\r\n"}},
        {.name = "AUtf16FileOfOnlyItsMarkIsSavedAsItsMark",
         .files = {{"mark.sub", std::string("\xFF\xFE", 2)}},
         .presses = {{.choose = "mark.sub"}},
         .captionName = "mark.sub",
         .gaugeMax = 0,
         .percent = 0,
         .closes = {{.reply = Reply::Yes}},
         .output = FormFile{"mark.sub.clean", std::string("\xFF\xFE", 2)}},
        {.name = "TabAfterARunReachesOnlyTheResultList",
         .files = {{"r.sub", [] {
                        std::string text;
                        for (int i = 0; i < 100; ++i) text += "{1}{2}one\r\n";
                        return text;
                    }()}},
         .presses = {{.choose = "r.sub"}},
         .captionName = "r.sub",
         .lines = std::vector<std::string>(100, "one"),
         .gaugeMax = 100,
         .clipboard = "{2}",
         .tabReachesTheList = true},
    };
    // Every case of the cleaning rule, one line through the whole form.
    for (const RuleCase& c : ruleCases()) {
        all.push_back({.name = "Rule_" + c.name,
                       .files = {{"case.sub", c.line + "\r\n"}},
                       .presses = {{.choose = "case.sub"}},
                       .captionName = "case.sub",
                       .lines = {c.cleaned},
                       .gaugeMax = 1,
                       .clipboard = c.clipboard});
    }
    return all;
}

}  // namespace orbelin::testing
