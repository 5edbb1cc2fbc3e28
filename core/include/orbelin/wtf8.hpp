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

}  // namespace orbelin::wtf8
