#pragma once
// Cleaning: the rule that cleans one subtitle line (cut everything through
// the first closing marker, twice, as an edit control's selection and cut
// would), and the run that takes every line of a list through it. The form
// runs the loop with its components (the line editor, the find dialog's
// event, the gauge); without a window the same loop runs over the core's own
// editor (cleanLines).
#include <cstddef>
#include <string>
#include <string_view>

#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

struct Markers {
    std::string_view open = "{";   // only its length matters: the cut starts at length - 1
    std::string_view close = "}";  // the cut runs up to and including its first character
};

// Where each cut starts: the opening marker's length less one (0 for "{").
constexpr std::size_t selectionStartFor(const Markers& markers) {
    return markers.open.empty() ? 0 : markers.open.size() - 1;
}

// The rule, on any editor that holds the line: select from the start offset
// for as many characters as the closing marker's position, cut that to the
// clipboard, and once more. Every way of cleaning a line runs this.
template <class Editor>
void cleanInEditor(Editor& editor, const Markers& markers) {
    for (int cut = 0; cut < 2; ++cut) {
        editor.setSelStart(selectionStartFor(markers));
        editor.setSelLength(editor.position(markers.close));
        editor.cutToClipboard();
    }
}

// Appends the cleaned form of `editor`'s text to `result`; `line` is the line
// the editor was given. Text that is what is left of `line` after a cut at
// its start shares `line`'s bytes; anything else is copied. Inline: a
// cleaning run calls it for every line.
inline void appendCleaned(const LineEditor& editor, const ListedLine& line, LineList& result) {
    const std::string_view tail = editor.tail();
    const bool restOfLine = editor.head().empty() && tail.size() <= line.size() &&
                            tail.data() + tail.size() == line.data() + line.size();
    if (restOfLine) {
        result.appendRest(line, line.size() - tail.size());
    } else {
        result.append(editor.text());
    }
}

// Calls `cleanLine(i)` for each line index of a run of `lineCount` lines, in
// order. `counter` holds the index of the line being cleaned: 0 when the
// loop starts, whatever it held before, and one more after each line, so a
// run that stops part way leaves it at the line that stopped it.
// `cleanLine` returns false to stop the run. Returns whether every line was
// cleaned.
template <class CleanLine>
bool cleanEveryLine(std::size_t lineCount, std::size_t& counter, CleanLine&& cleanLine) {
    for (counter = 0; counter < lineCount; ++counter) {
        if (!cleanLine(counter)) return false;
    }
    return true;
}

// The run without a window: cleans every line of `source` into `result`, in
// order, and makes `result` save like `source`. Returns the last non-empty
// piece cut from any line (what the clipboard would hold), or empty.
inline std::string cleanLines(const LineList& source, LineList& result, const Markers& markers = {}) {
    result.followFileOf(source);
    LineEditor editor;
    std::size_t counter = 0;
    cleanEveryLine(source.size(), counter, [&](std::size_t index) {
        const ListedLine line = source.line(index);
        editor.setText(line);
        cleanInEditor(editor, markers);
        appendCleaned(editor, line, result);
        return true;
    });
    return std::string(editor.clipboard());
}

}  // namespace orbelin
