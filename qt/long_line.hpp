#pragma once
// A line too long to lay out whole: the shared block logic finds the blocks
// in view, measured by the characters' advances; a paint shapes only a
// piece of them, cut where shaping in view is the same as for the whole line.
#include <QString>
#include <cstddef>
#include <string_view>

#include "glyph_advances.hpp"
#include "line_text.hpp"
#include "components/long_line_blocks.hpp"

namespace widgets {

class LongLine {
public:
    // `line` must stay alive and unchanged as long as this object.
    LongLine(std::string_view line, orbelin::TextEncoding encoding,
             std::size_t blockBytes = components::kLongLineBlockBytes);

    [[nodiscard]] std::string_view line() const noexcept { return blocks_.line(); }
    [[nodiscard]] LineDecoding decoding() const noexcept { return decoding_; }
    // The whole line's width; the first call reads the line once.
    [[nodiscard]] double width(GlyphAdvances& advances);

    struct Piece {
        QString text;
        double x = 0;  // where the text starts, in pixels from the line's start
    };
    // The text that covers pixels [left, right) of the line, cut somewhat
    // outside that span, at a space where one is near, else between
    // characters, so shaping in view is the same as for the whole line.
    [[nodiscard]] Piece pieceCovering(double left, double right, GlyphAdvances& advances);

    // How the blocks are measured: by the characters' advances.
    struct Measure {
        using Width = double;
        GlyphAdvances& advances;
        LineDecoding decoding;
        [[nodiscard]] std::size_t blockEnd(std::string_view line, std::size_t from, std::size_t most) const {
            return pieceEnd(line, from, most, decoding);
        }
        [[nodiscard]] double widthOf(std::string_view block) const {
            return advances.widthOf(displayPiece(block, decoding));
        }
    };

private:
    LineDecoding decoding_;
    components::LongLineBlocks<Measure> blocks_;
};

}  // namespace widgets
