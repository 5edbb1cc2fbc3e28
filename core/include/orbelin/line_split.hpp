#pragma once
#include <cstddef>

#include "orbelin/line_list.hpp"

namespace orbelin {

// Appends the lines of `text` to `out` as views into `owner`, which holds
// `text`. The text ends at its first NUL, which must come (a loaded file's
// text is followed by one). CR LF, a lone CR and a lone LF each end a line,
// so LF CR ends two; a break at the very end adds no empty line. Throws
// InsertError if the list refuses a line (its limit, or no memory for the
// lines' records).
void splitLines(const char* text, const SharedText& owner, LineList& out);
// The same where the first NUL is known to be at text[size].
void splitLines(const char* text, std::size_t size, const SharedText& owner, LineList& out);

}  // namespace orbelin
