#include "orbelin/line_split.hpp"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbelin {

void LineSplitter::advance(const char* available) {
    // One byte stays unscanned: a CR needs to see whether an LF follows.
    if (!ended_ && available - scanned_ > 1) {
        end_ = available;
        scan(available - 1);
    }
}

void LineSplitter::finish(const char* end) {
    if (ended_) return;
    end_ = end;
    scan(end);
    if (!ended_) endText(end);
}

void LineSplitter::scan(const char* upTo) {
    const char* p = scanned_;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a bit mask of where the breaks and NULs are.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; upTo - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                                          _mm_cmpeq_epi8(block, nul));
        auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
        while (mask != 0) {
            if (!atSpecial(p + __builtin_ctz(mask))) return;
            mask &= mask - 1;
        }
    }
#endif
    for (; p < upTo; ++p) {
        if ((*p == '\r' || *p == '\n' || *p == '\0') && !atSpecial(p)) return;
    }
    scanned_ = p;
}

// Handles the CR, LF or NUL at `at`; false once a NUL has ended the text.
bool LineSplitter::atSpecial(const char* at) {
    if (at < lineStart_) return true;  // the LF of a CR LF, already passed
    if (*at == '\0') {
        endText(at);
        return false;
    }
    out_.appendKept({lineStart_, static_cast<std::size_t>(at - lineStart_)});
    lineStart_ = at + 1;
    if (*at == '\r' && lineStart_ < end_ && *lineStart_ == '\n') ++lineStart_;
    return true;
}

// The text ends at `at`: a line in progress is still a line, but a break at
// the very end adds no empty one.
void LineSplitter::endText(const char* at) {
    ended_ = true;
    if (lineStart_ < at) out_.appendKept({lineStart_, static_cast<std::size_t>(at - lineStart_)});
}

void splitLines(std::string_view text, const SharedText& owner, LineList& out) {
    out.keepText(owner);
    LineSplitter(text.data(), out).finish(text.data() + text.size());
}

}  // namespace orbelin
