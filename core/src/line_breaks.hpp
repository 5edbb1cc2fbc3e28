#pragma once
// Where lines end in a text: at a CR LF, a lone CR or a lone LF.
//
// Both bytes are looked for in one pass, 32 bytes a step where SSE2 is
// there (every x86-64): two memchr calls a line, one for each byte, cost
// about twice the scan itself on subtitle lines of some 50 bytes.
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbelin {

// The first CR or LF in [at, end), or `end`.
inline const char* nextLineBreak(const char* at, const char* end) noexcept {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto breaksIn = [&](const char* block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    };
    // 32 bytes a step: most lines end within one or two, so the step that
    // finds the break is easy to foresee.
    for (; end - at >= 32; at += 32) {
        const unsigned hits = breaksIn(at) | breaksIn(at + 16) << 16;
        if (hits != 0) return at + std::countr_zero(hits);
    }
#endif
    while (at < end && *at != '\r' && *at != '\n') ++at;
    return at;
}

// Past the line break at `at`, if any.
inline const char* pastLineBreak(const char* at, const char* end) noexcept {
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') ++at;
    return at;
}

}  // namespace orbelin
