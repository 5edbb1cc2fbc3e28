#include "text.hpp"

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
        // A double-byte code page must not split a character between pieces.
        if (at + size < bytes.size() && codePage != CP_UTF8 && IsDBCSLeadByteEx(codePage, BYTE(bytes[at + size - 1])))
            --size;
        const int n = MultiByteToWideChar(codePage, 0, bytes.data() + at, int(size), nullptr, 0);
        const std::size_t old = out.size();
        out.resize(old + std::size_t(n));
        MultiByteToWideChar(codePage, 0, bytes.data() + at, int(size), out.data() + old, n);
        at += size;
    }
    return out;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::wstring widen(std::string_view utf8) { return multiByteToWide(CP_UTF8, utf8); }

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring displayText(std::string_view line, orbelin::TextEncoding encoding) {
    if (encoding == orbelin::TextEncoding::Bytes) return multiByteToWide(CP_ACP, line);
    std::u16string units;
    orbelin::wtf8::toUtf16(line, units);
    return std::wstring(units.begin(), units.end());
}

std::wstring displayPrefix(std::string_view line, orbelin::TextEncoding encoding, std::size_t most) {
    if (line.size() <= most) return displayText(line, encoding);
    std::size_t end = most;
    if (encoding == orbelin::TextEncoding::Bytes) {
        // Walk to the cut so a lead byte is never left without its trail byte.
        std::size_t at = 0;
        while (at < most) at += IsDBCSLeadByte(BYTE(line[at])) ? 2 : 1;
        end = at > most ? at - 2 : at;
    } else {
        while (end > 0 && isContinuation(line[end])) --end;
    }
    return displayText(line.substr(0, end), encoding);
}

}  // namespace widgets
