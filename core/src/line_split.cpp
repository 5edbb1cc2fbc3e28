/*
 * Splits text into lines through LineList::splitText, which holds `owner` so the lines stay valid.
 */
#include "orbelin/line_split.hpp"

#include <cstring>

namespace orbelin {

void splitLines(const char* text, const SharedText& owner, LineList& out) {
    // The text must end in a NUL; nothing past the first is split.
    splitLines(text, std::strlen(text), owner, out);
}

void splitLines(const char* text, std::size_t size, const SharedText& owner, LineList& out) {
    out.splitText(text, size, owner);
}

}  // namespace orbelin
