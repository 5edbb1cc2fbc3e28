#include "orbelin/cleaning_rule.hpp"

#include <cassert>
#include <functional>

#include "orbelin/text_search.hpp"

namespace orbelin {

namespace {

// Position of the closing marker in the editor's whole current text.
std::size_t positionInEditor(std::string_view sub, const LineEditor& editor) {
    if (editor.head().empty()) return position(sub, editor.tail());
    if (editor.tail().empty()) return position(sub, editor.head());
    return position(sub, editor.text());  // only with openers longer than one byte
}

[[maybe_unused]] bool within(std::string_view part, std::string_view whole) {
    const std::less_equal<const char*> le;
    return part.empty() ||
           (le(whole.data(), part.data()) && le(part.data() + part.size(), whole.data() + whole.size()));
}

}  // namespace

std::string_view cleanIn(LineEditor& editor, const Markers& markers) {
    // The selection starts at the opening marker's length less one, which is
    // the first character for "{".
    const std::size_t selectionStart = markers.open.empty() ? 0 : markers.open.size() - 1;
    std::string_view lastCut;
    for (int step = 0; step < 2; ++step) {
        editor.setSelStart(selectionStart);
        editor.setSelLength(positionInEditor(markers.close, editor));
        if (const std::string_view piece = editor.cut(); !piece.empty()) lastCut = piece;
    }
    return lastCut;
}

CleanedLine cleanLine(std::string_view line, const Markers& markers) {
    LineEditor editor;
    editor.setText(line);
    const std::string_view lastCut = cleanIn(editor, markers);
    // With a fixed selection start every cut borders the kept prefix, so the
    // editor never needs its own copy and all views point into `line`.
    assert(within(editor.head(), line) && within(editor.tail(), line) && within(lastCut, line));
    return {editor.head(), editor.tail(), lastCut};
}

}  // namespace orbelin
