#pragma once
// A line too long to lay out whole: it is read in blocks of bytes whose
// starting x is estimated once from the characters' advances, so a paint
// decodes and shapes only the piece that falls in view.
#include <QString>
#include <cstddef>
#include <string_view>
#include <vector>

#include "glyph_advances.hpp"
#include "line_text.hpp"

namespace widgets {

class LongLine {
public:
    // `line` must stay alive and unchanged as long as this object.
    LongLine(std::string_view line, orbelin::TextEncoding encoding);

    [[nodiscard]] std::string_view line() const noexcept { return line_; }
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

private:
    void measureUpTo(double x, GlyphAdvances& advances);
    [[nodiscard]] std::size_t blockAt(double x) const;
    [[nodiscard]] QString blockText(std::size_t first, std::size_t last) const;

    std::string_view line_;
    LineDecoding decoding_;
    // Block k starts at byte blockStart_[k] and pixel blockX_[k]; the last
    // entry is where measuring stopped (the line's end once complete).
    std::vector<std::size_t> blockStart_{0};
    std::vector<double> blockX_{0.0};
};

}  // namespace widgets
