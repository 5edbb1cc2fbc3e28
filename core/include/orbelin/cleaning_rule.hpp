#pragma once
// The rule that cleans one subtitle line: cut everything through the first
// closing marker, twice, as an edit control's selection and cut would.
#include <cstddef>
#include <string>
#include <string_view>

#include "orbelin/line_editor.hpp"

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

}  // namespace orbelin
