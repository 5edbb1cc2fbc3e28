#pragma once
// A line too long to decode on every paint: it is read in blocks of bytes
// whose starting x is measured once, so a paint decodes and draws only the
// blocks that fall in view, and the line's width costs one pass ever.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text.hpp"
#include "win32.hpp"

namespace widgets {

class LongLine {
public:
    // `line` must stay alive and unchanged as long as this object.
    LongLine(std::string_view line, orbelin::TextEncoding encoding);

    [[nodiscard]] std::string_view line() const noexcept { return line_; }
    [[nodiscard]] LineDecoding decoding() const noexcept { return decoding_; }
    // The whole line's width in the font selected into `dc`.
    [[nodiscard]] std::int64_t width(HDC dc);

    struct Piece {
        std::wstring text;
        std::int64_t x = 0;  // where the text starts, in pixels from the line's start
    };
    // Whole blocks covering pixels [left, right) of the line, plus one on
    // each side.
    [[nodiscard]] Piece pieceCovering(HDC dc, std::int64_t left, std::int64_t right);

private:
    void measureUpTo(HDC dc, std::int64_t x);
    [[nodiscard]] std::size_t blockAt(std::int64_t x) const;

    std::string_view line_;
    LineDecoding decoding_;
    // Block k starts at byte blockStart_[k] and pixel blockX_[k]; the last
    // entry is where measuring stopped (the line's end once complete).
    std::vector<std::size_t> blockStart_{0};
    std::vector<std::int64_t> blockX_{0};
};

}  // namespace widgets
