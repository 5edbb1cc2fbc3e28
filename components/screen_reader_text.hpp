#pragma once
// What of a row a screen reader is given: a line of megabytes would be read
// for minutes, so it is cut, on a character boundary, and ends in an ellipsis.
#include <cstddef>
#include <string_view>

namespace components {

// A row named to a screen reader holds at most this many bytes of its line.
inline constexpr std::size_t kMaxNameBytes = 64 * 1024;
// Follows a cut row's text.
inline constexpr char16_t kEllipsis = u'\u2026';

struct ShownBytes {
    std::string_view bytes;  // the line's bytes that are shown
    bool cut = false;        // whether an ellipsis follows them
};

// The bytes of `line` shown where at most `maxBytes` fit: all of them, or
// those up to `pieceEnd(line, 0, maxBytes)`, the platform's character
// boundary for the line's decoding.
template <class PieceEnd>
[[nodiscard]] ShownBytes bytesShown(std::string_view line, std::size_t maxBytes, PieceEnd pieceEnd) {
    if (line.size() <= maxBytes) return {line, false};
    return {line.substr(0, pieceEnd(line, std::size_t(0), maxBytes)), true};
}

}  // namespace components
