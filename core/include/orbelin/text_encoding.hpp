#pragma once
#include <cstdint>

namespace orbelin {

// How a line file stores its text. Lines are always held as bytes: 8-bit files
// as they are, UTF-16 files as WTF-8 (UTF-8 that also carries lone surrogates),
// so every UTF-16 file survives a load and save unchanged. A byte-order mark
// is never part of a line: the file's encoding keeps it, and a save writes it
// back.
enum class TextEncoding : std::uint8_t {
    Bytes,    // 8-bit text, taken over unchanged
    Utf8,     // started with EF BB BF; taken over unchanged after it
    Utf16LE,  // started with FF FE
    Utf16BE,  // started with FE FF
};

}  // namespace orbelin
