#include "text.hpp"

#include <algorithm>

#include "components/display_rule.hpp"
#include "orbelin/wtf8.hpp"
#include "win32.hpp"

namespace widgets {

namespace {

std::wstring multiByteToWide(UINT codePage, std::string_view bytes) {
    std::wstring out;
    // Each call takes an int; a line of gigabytes goes in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t size = std::min(kPiece, bytes.size() - at);
        const std::size_t end = pieceEnd(bytes, at, size, codePage == CP_UTF8 ? LineDecoding::Utf8 : LineDecoding::CodePage);
        size = end - at;
        const int n = MultiByteToWideChar(codePage, 0, bytes.data() + at, int(size), nullptr, 0);
        const std::size_t old = out.size();
        out.resize(old + std::size_t(n));
        MultiByteToWideChar(codePage, 0, bytes.data() + at, int(size), out.data() + old, n);
        at += size;
    }
    return out;
}

bool ansiCodePageIsDoubleByte() {
    // Asked once and kept, since pieceEnd may need it for each piece.
    static const bool doubleByte = [] {
        CPINFO info{};
        return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
    }();
    return doubleByte;
}

}  // namespace

std::wstring widen(std::string_view utf8) { return multiByteToWide(CP_UTF8, utf8); }

std::string narrow(std::wstring_view utf16) {
    // The API reports a length of 0 as an error, so empty text returns early.
    if (utf16.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring displayPiece(std::string_view piece, LineDecoding decoding) {
    switch (decoding) {
    case LineDecoding::Utf8: return multiByteToWide(CP_UTF8, piece);
    case LineDecoding::CodePage: return multiByteToWide(CP_ACP, piece);
    case LineDecoding::Wtf8: {
        std::u16string units;
        orbelin::wtf8::toUtf16(piece, units);
        return std::wstring(units.begin(), units.end());
    }
    }
    return {};
}

std::size_t pieceEnd(std::string_view line, std::size_t from, std::size_t most, LineDecoding decoding) {
    most = std::max<std::size_t>(most, 1);
    if (from >= line.size() || line.size() - from <= most) return line.size();
    const std::size_t end = from + most;
    if (decoding == LineDecoding::CodePage) {
        if (!ansiCodePageIsDoubleByte()) return end;
        // Lead bytes are only known walking forward from a character's start.
        std::size_t at = from;
        while (at < end) {
            const std::size_t next = at + (IsDBCSLeadByte(BYTE(line[at])) ? 2 : 1);
            if (next > end) break;
            at = next;
        }
        return at > from ? at : std::min(line.size(), from + 2);
    }
    return orbelin::wtf8::pieceEnd(line, from, most);
}

std::wstring displayText(std::string_view line, orbelin::TextEncoding encoding) {
    return displayPiece(line, components::decodingOf(line, encoding));
}

}  // namespace widgets
