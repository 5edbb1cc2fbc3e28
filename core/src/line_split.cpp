#include "orbelin/line_split.hpp"

#include <cstring>

namespace orbelin {

void splitLines(const char* text, const SharedText& owner, LineList& out) {
    out.keepText(owner);
    const char* at = text;
    while (*at != '\0') {
        // strcspn stops at a CR, an LF or the NUL that ends the text.
        const std::size_t length = std::strcspn(at, "\r\n");
        out.appendKept({at, length});
        at += length;
        if (*at == '\r') ++at;
        if (*at == '\n') ++at;
    }
}

}  // namespace orbelin
