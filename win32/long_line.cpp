/*
 * Measures a long line block by block, only as far right as asked, and decodes just the blocks a
 * paint needs. The positions found are kept for later calls, so they hold only while the same font
 * is selected into the `dc` passed in.
 */
#include "long_line.hpp"

#include <algorithm>
#include <limits>

namespace widgets {

namespace {

constexpr std::size_t kBlockBytes = 2048;

std::int64_t textWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

}  // namespace

LongLine::LongLine(std::string_view line, orbelin::TextEncoding encoding)
    : line_(line), decoding_(decodingOf(line, encoding)) {}

std::int64_t LongLine::width(HDC dc) {
    measureUpTo(dc, std::numeric_limits<std::int64_t>::max());
    return blockX_.back();
}

void LongLine::measureUpTo(HDC dc, std::int64_t x) {
    // Stops once the measured end lies beyond x; width() passes the largest value to reach the
    // line's end.
    while (blockStart_.back() < line_.size() && blockX_.back() <= x) {
        const std::size_t from = blockStart_.back();
        const std::size_t to = pieceEnd(line_, from, kBlockBytes, decoding_);
        blockX_.push_back(blockX_.back() + textWidth(dc, decodePiece(line_.substr(from, to - from), decoding_)));
        blockStart_.push_back(to);
    }
}

std::size_t LongLine::blockAt(std::int64_t x) const {
    // The last block starting at or before x.
    const auto after = std::upper_bound(blockX_.begin(), blockX_.end(), x);
    // With blocks at 0, 500 and 1000, x 500 gives block 1; a negative x gives 0.
    return std::size_t(std::max<std::ptrdiff_t>(0, (after - blockX_.begin()) - 1));
}

LongLine::Piece LongLine::pieceCovering(HDC dc, std::int64_t left, std::int64_t right) {
    measureUpTo(dc, right);
    const std::size_t measured = blockX_.size() - 1;
    if (measured == 0) return {};
    const std::size_t first = blockAt(left) > 0 ? blockAt(left) - 1 : 0;
    // The limit keeps last + 1 a valid index, the end of the final measured block.
    const std::size_t last = std::min(measured - 1, blockAt(right) + 1);
    if (first > last) return {};
    const std::size_t from = blockStart_[first];
    const std::size_t to = blockStart_[last + 1];
    return {decodePiece(line_.substr(from, to - from), decoding_), blockX_[first]};
}

}  // namespace widgets
