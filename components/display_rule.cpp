#include "display_rule.hpp"

namespace components {

bool showsAsUtf8(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The range of the first continuation byte excludes overlong forms,
        // surrogates (ED A0..BF) and code points past U+10FFFF (F4 90..).
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;  // a continuation byte, C0, C1 or F5..FF in lead position
        }
        if (end - p <= trail) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= trail; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += trail + 1;
    }
    return true;
}

LineDecoding decodingOf(std::string_view line, orbelin::TextEncoding encoding) noexcept {
    if (encoding != orbelin::TextEncoding::Bytes) return LineDecoding::Wtf8;
    return showsAsUtf8(line) ? LineDecoding::Utf8 : LineDecoding::CodePage;
}

}  // namespace components
