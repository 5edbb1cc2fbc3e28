#pragma once
// A line too long to decode on every paint: the shared block logic finds the
// blocks in view, measured in the font selected into a DC, and a paint
// decodes and draws only those.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/long_line_blocks.hpp"
#include "text.hpp"
#include "win32.hpp"

namespace widgets {

class LongLine {
public:
    // `line` must stay alive and unchanged as long as this object.
    LongLine(std::string_view line, orbelin::TextEncoding encoding,
             std::size_t blockBytes = components::kLongLineBlockBytes);

    [[nodiscard]] std::string_view line() const noexcept { return blocks_.line(); }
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

    // How the blocks are measured: in the font selected into the DC.
    struct Measure {
        using Width = std::int64_t;
        HDC dc;
        LineDecoding decoding;
        [[nodiscard]] std::size_t blockEnd(std::string_view line, std::size_t from, std::size_t most) const {
            return pieceEnd(line, from, most, decoding);
        }
        [[nodiscard]] std::int64_t widthOf(std::string_view block) const;
    };

private:
    LineDecoding decoding_;
    components::LongLineBlocks<Measure> blocks_;
};

}  // namespace widgets
