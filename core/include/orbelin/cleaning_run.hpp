#pragma once
// The cleaning run: every line of a list, in order, through the rule. The
// form runs this loop with its components (the line editor, the find
// dialog's event, the gauge); without a window the same loop runs over the
// core's own editor (cleanLines).
#include <cstddef>
#include <string>

#include "orbelin/clean_lines.hpp"
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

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
