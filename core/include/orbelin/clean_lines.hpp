#pragma once
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

// Appends the cleaned form of `editor`'s text to `result`, sharing the bytes
// of `source` (where the editor's line came from) instead of copying them.
void appendCleaned(const LineEditor& editor, const LineList& source, LineList& result);

}  // namespace orbelin
