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

}  // namespace orbelin
