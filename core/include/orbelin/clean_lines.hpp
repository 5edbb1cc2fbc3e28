#pragma once
#include <string>

#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

// Appends the cleaned form of `editor`'s text to `result`, sharing the bytes
// of `source` (where the editor's line came from) instead of copying them.
void appendCleaned(const LineEditor& editor, const LineList& source, LineList& result);

// Cleans every line of `source` into `result`, in order, and makes `result`
// save like `source`. Returns the last non-empty piece cut from any line
// (what the clipboard would hold), or empty.
std::string cleanLines(const LineList& source, LineList& result, const Markers& markers = {});

}  // namespace orbelin
