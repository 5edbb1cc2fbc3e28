#include "orbelin/clean_lines.hpp"

namespace orbelin {

void appendCleaned(const LineEditor& editor, const LineList& source, LineList& result) {
    if (editor.head().empty()) {
        result.appendShared(editor.tail(), source);  // a suffix of the source line
    } else {
        result.append(editor.text());
    }
}

std::string_view cleanLines(const LineList& source, LineList& result, const Markers& markers) {
    result.setEncoding(source.encoding());
    result.reserve(result.size() + source.size());
    LineEditor editor;
    std::string_view lastCut;
    for (std::size_t i = 0; i < source.size(); ++i) {
        editor.setText(source[i]);
        if (const std::string_view piece = cleanIn(editor, markers); !piece.empty()) lastCut = piece;
        appendCleaned(editor, source, result);
    }
    return lastCut;
}

}  // namespace orbelin
