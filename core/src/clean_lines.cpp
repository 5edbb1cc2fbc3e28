#include "orbelin/clean_lines.hpp"

namespace orbelin {

void appendCleaned(const LineEditor& editor, const LineList& source, LineList& result) {
    if (editor.head().empty()) {
        result.keepTextOf(source);
        result.appendKept(editor.tail());  // a suffix of the source line
    } else {
        result.append(editor.text());
    }
}

std::string cleanLines(const LineList& source, LineList& result, const Markers& markers) {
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
