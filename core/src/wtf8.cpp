/*
 * Converts between UTF-16 and a UTF-8 form that also admits lone surrogates, so unpaired 16-bit
 * units survive the trip. One direction joins surrogate pairs and encodes each code point into a
 * caller's buffer; the other decodes code points and passes 16-bit units to a callback that
 * appends them to a string. Malformed input bytes become U+FFFD instead of stopping the
 * conversion.
 */
#include "orbelin/wtf8.hpp"

namespace orbelin::wtf8 {

namespace {

// Built from single bytes, so neither the alignment of the input nor the machine's own byte order
// matters: 3D D8 read as little-endian gives 0xD83D.
char16_t unitAt(const unsigned char* p, ByteOrder order) noexcept {
    return order == ByteOrder::Little ? static_cast<char16_t>(p[0] | (p[1] << 8))
                                      : static_cast<char16_t>((p[0] << 8) | p[1]);
}

bool isHigh(char32_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char32_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }

// Returns the position after the last byte written and adds no NUL. Surrogates take the three-byte
// branch like other values below 0x10000.
char* encode(char32_t cp, char* out) noexcept {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Decodes one code point (or lone surrogate) at text[i], advancing i.
char32_t decode(std::string_view text, std::size_t& i) noexcept {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this sequence length; anything lower is an overlong form, such
    // as C0 80 for zero.
    char32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + extra >= text.size()) {  // truncated sequence
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the bytes after it are examined afresh: E2 82 41
            // yields U+FFFD, U+FFFD and then A.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Surrogate values pass this check on purpose: ED A0 80 decodes to 0xD800.
    if (cp < least || cp > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

template <class Emit>
void forEachUnit(std::string_view text, Emit emit) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = decode(text, i);
        if (cp >= 0x10000) {
            // For U+1F600 the offset is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low
            // ten, 0x200, give 0xDE00.
            emit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            emit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(cp));
        }
    }
}

}  // namespace

// The caller's buffer needs room for up to three bytes per unit; a surrogate pair takes four bytes
// for its two units.
std::size_t fromUtf16(const unsigned char* bytes, std::size_t units, ByteOrder order, char* out) noexcept {
    char* const start = out;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unitAt(bytes + 2 * i, order);
        // A high surrogate in last place has no partner to read and is encoded alone. If the next
        // unit is not a low surrogate, it is left for the next round.
        if (isHigh(u) && i + 1 < units) {
            const char32_t next = unitAt(bytes + 2 * (i + 1), order);
            if (isLow(next)) {
                out = encode(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00), out);
                ++i;
                continue;
            }
        }
        out = encode(u, out);  // lone surrogates stay as they are
    }
    return static_cast<std::size_t>(out - start);
}

// Appends to what out already holds, and writes no byte-order mark.
void toUtf16Bytes(std::string_view text, ByteOrder order, std::string& out) {
    forEachUnit(text, [&](char16_t u) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        if (order == ByteOrder::Little) {
            out.push_back(lo);
            out.push_back(hi);
        } else {
            out.push_back(hi);
            out.push_back(lo);
        }
    });
}

void toUtf16(std::string_view text, std::u16string& out) {
    forEachUnit(text, [&](char16_t u) { out.push_back(u); });
}

}  // namespace orbelin::wtf8
