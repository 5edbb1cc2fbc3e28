/*
 * Measures and cuts a line through the shared block logic, with a Measure built from the caller's
 * DC on each call.
 */
#include "long_line.hpp"

namespace widgets {

std::int64_t LongLine::Measure::widthOf(std::string_view block) const {
    // Decoded as pieceCovering decodes it, so measured and drawn widths agree.
    const std::wstring text = displayPiece(block, decoding);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

LongLine::LongLine(std::string_view line, orbelin::TextEncoding encoding, std::size_t blockBytes)
    : decoding_(components::decodingOf(line, encoding)), blocks_(line, blockBytes) {}

std::int64_t LongLine::width(HDC dc) { return blocks_.width(Measure{dc, decoding_}); }

LongLine::Piece LongLine::pieceCovering(HDC dc, std::int64_t left, std::int64_t right) {
    const auto span = blocks_.covering(left, right, Measure{dc, decoding_});
    if (span.empty()) return {};
    // The span counts bytes: from 4096 to 12288 cuts 8192 of them.
    return {displayPiece(line().substr(span.from, span.to - span.from), decoding_), span.x};
}

}  // namespace widgets
