#pragma once
// UTF-16 <-> WTF-8. WTF-8 is UTF-8 that may also hold lone surrogates, so any
// sequence of 16-bit units, well-formed or not, converts and comes back unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace orbelin::wtf8 {

enum class ByteOrder { Little, Big };

// Most bytes fromUtf16 writes for `units` 16-bit units.
constexpr std::size_t maxBytesFor(std::size_t units) { return units * 3; }

// Converts `units` 16-bit units read from `bytes` in `order` into `out`
// (which must hold maxBytesFor(units) bytes); returns the bytes written.
std::size_t fromUtf16(const unsigned char* bytes, std::size_t units, ByteOrder order, char* out) noexcept;

// Appends the UTF-16 form of `text`, as bytes in `order`, to `out`. Bytes
// that are not WTF-8 become U+FFFD.
void toUtf16Bytes(std::string_view text, ByteOrder order, std::string& out);

// Same conversion to native 16-bit units.
void toUtf16(std::string_view text, std::u16string& out);

// Character boundaries, the same in UTF-8 and WTF-8: a character is a byte
// that does not continue a sequence (10xxxxxx) with the continuation bytes
// after it. Cutting text only there never splits a character.
[[nodiscard]] constexpr bool continuesACharacter(char byte) noexcept {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character holding byte `at` (`at` held to text.size()).
// It backs over at most three continuation bytes, as many as a character
// has, so it costs the same on any bytes.
[[nodiscard]] constexpr std::size_t characterStart(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return text.size();
    for (int back = 0; back < 3 && at > 0 && continuesACharacter(text[at]); ++back) --at;
    return at;
}

// Where the character starting at `at` ends (`at` < text.size()): past every
// continuation byte that follows its first byte.
[[nodiscard]] constexpr std::size_t nextCharacter(std::string_view text, std::size_t at) noexcept {
    ++at;
    while (at < text.size() && continuesACharacter(text[at])) ++at;
    return at;
}

// Where a piece that starts at the character start `from` ends when it may
// hold at most `most` bytes: on a character boundary, past at least one
// character (a longer one than `most` whole), at most at the text's end.
[[nodiscard]] constexpr std::size_t pieceEnd(std::string_view text, std::size_t from, std::size_t most) noexcept {
    if (from >= text.size()) return text.size();
    if (text.size() - from <= most) return text.size();
    const std::size_t end = characterStart(text, from + most);
    return end > from ? end : nextCharacter(text, from);
}

}  // namespace orbelin::wtf8
