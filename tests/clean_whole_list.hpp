#pragma once
// The whole cleaning run without a window, for the tests and the benchmarks:
// the program's own loop is the form's handler `ok`, over the same rule
// (cleanInEditor) and the same append (appendCleaned).
#include <cstddef>
#include <string>

#include "orbelin/clean_lines.hpp"
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

// Cleans every line of `source` into `result`, in order, and makes `result`
// save like `source`. Returns the last non-empty piece cut from any line
// (what the clipboard would hold), or empty.
inline std::string cleanLines(const LineList& source, LineList& result, const Markers& markers = {}) {
    result.followFileOf(source);
    result.reserve(result.size() + source.size());
    LineEditor editor;
    for (std::size_t i = 0; i < source.size(); ++i) {
        editor.setText(source[i]);
        cleanInEditor(editor, markers);
        appendCleaned(editor, source, result);
    }
    return std::string(editor.clipboard());
}

}  // namespace orbelin
