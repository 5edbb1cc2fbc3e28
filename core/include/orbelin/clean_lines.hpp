#pragma once
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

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

}  // namespace orbelin
