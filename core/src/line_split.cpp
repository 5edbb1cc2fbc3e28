#include "orbelin/line_split.hpp"

#include <algorithm>
#include <cstring>

namespace orbelin {

namespace {

const char* find(const char* from, const char* end, char c) noexcept {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
}

}  // namespace

void splitLines(std::string_view text, const SharedText& owner, LineList& out) {
    const char* p = text.data();
    const char* const end = find(p, p + text.size(), '\0');

    // Each memchr result is kept until the scan passes it, so every byte is
    // looked at a bounded number of times whatever the line-break style.
    const char* nextCR = find(p, end, '\r');
    const char* nextLF = find(p, end, '\n');
    while (p < end) {
        if (nextCR < p) nextCR = find(p, end, '\r');
        if (nextLF < p) nextLF = find(p, end, '\n');
        const char* const lineEnd = std::min(nextCR, nextLF);
        out.appendShared({p, static_cast<std::size_t>(lineEnd - p)}, owner);
        p = lineEnd;
        if (p < end && *p == '\r') ++p;
        if (p < end && *p == '\n') ++p;
    }
}

}  // namespace orbelin
