#pragma once
// The rule applied to one line alone, over the core's line editor, for the
// tests that check it line by line. The program cleans through its form.
#include <cassert>
#include <functional>
#include <string>
#include <string_view>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_editor.hpp"

namespace orbelin {

struct CleanedLine {
    // The cleaned line is head + tail; head is empty unless the opening
    // marker is longer than one character, so usually the line is just tail,
    // a suffix of the input.
    std::string_view head;
    std::string_view tail;
    // The last non-empty piece that was cut (what the clipboard ends up
    // holding); empty when nothing was cut.
    std::string_view lastCut;

    [[nodiscard]] bool isSuffix() const noexcept { return head.empty(); }
    [[nodiscard]] std::string text() const { return std::string(head) + std::string(tail); }
};

inline bool viewWithin(std::string_view part, std::string_view whole) {
    const std::less_equal<const char*> le;
    return part.empty() ||
           (le(whole.data(), part.data()) && le(part.data() + part.size(), whole.data() + whole.size()));
}

// Views point into `line`: with a fixed selection start every cut borders
// the kept prefix, so the editor never needs its own copy.
inline CleanedLine cleanLine(std::string_view line, const Markers& markers = {}) {
    LineEditor editor;
    editor.setText(line);
    cleanInEditor(editor, markers);
    assert(viewWithin(editor.head(), line) && viewWithin(editor.tail(), line) && viewWithin(editor.clipboard(), line));
    return {editor.head(), editor.tail(), editor.clipboard()};
}

}  // namespace orbelin
