#pragma once
#include "orbelin/line_list.hpp"

namespace orbelin {

// Appends the lines of `text` to `out` as views into `owner`, which holds
// `text`. The text ends at its first NUL, which must come (a loaded file's
// text is followed by one). CR LF, a lone CR and a lone LF each end a line,
// so LF CR ends two; a break at the very end adds no empty line.
void splitLines(const char* text, const SharedText& owner, LineList& out);

}  // namespace orbelin
