#include "orbelin/cleaning_rule.hpp"

#include <cassert>
#include <functional>

namespace orbelin {

namespace {

[[maybe_unused]] bool within(std::string_view part, std::string_view whole) {
    const std::less_equal<const char*> le;
    return part.empty() ||
           (le(whole.data(), part.data()) && le(part.data() + part.size(), whole.data() + whole.size()));
}

}  // namespace

CleanedLine cleanLine(std::string_view line, const Markers& markers) {
    LineEditor editor;
    editor.setText(line);
    cleanInEditor(editor, markers);
    // With a fixed selection start every cut borders the kept prefix, so the
    // editor never needs its own copy and all views point into `line`.
    assert(within(editor.head(), line) && within(editor.tail(), line) && within(editor.clipboard(), line));
    return {editor.head(), editor.tail(), editor.clipboard()};
}

}  // namespace orbelin
