#pragma once
#include <string_view>

#include "orbelin/line_list.hpp"

namespace orbelin {

// Appends the lines of `text` to `out` as views into `owner`, which holds
// `text`. CR LF, a lone CR and a lone LF each end a line (so LF CR ends two);
// a break at the very end adds no empty line; the first NUL ends the text.
void splitLines(std::string_view text, const SharedText& owner, LineList& out);

}  // namespace orbelin
