#include "long_line.hpp"

#include <QTextBoundaryFinder>
#include <limits>
#include <algorithm>

namespace widgets {

namespace {

constexpr std::size_t kBlockBytes = 4096;
// How far outside the view a piece is cut: more than any joining or
// kerning reaches, in characters.
constexpr qsizetype kCutMargin = 32;

// Moves `at` back to just after a space within kCutMargin units, else to the
// grapheme boundary at or before it.
qsizetype cutBefore(const QString& text, qsizetype at) {
    for (qsizetype back = at; back > 0 && at - back < kCutMargin; --back)
        if (text[back - 1].isSpace()) return back;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(at);
    if (graphemes.isAtBoundary()) return at;
    const qsizetype previous = graphemes.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

// Moves `at` forward to just before a space within kCutMargin units, else
// to the grapheme boundary at or after it.
qsizetype cutAfter(const QString& text, qsizetype at) {
    for (qsizetype ahead = at; ahead < text.size() && ahead - at < kCutMargin; ++ahead)
        if (text[ahead].isSpace()) return ahead;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(at);
    if (graphemes.isAtBoundary()) return at;
    const qsizetype next = graphemes.toNextBoundary();
    return next < 0 ? text.size() : next;
}

}  // namespace

LongLine::LongLine(std::string_view line, orbelin::TextEncoding encoding)
    : line_(line), decoding_(decodingOf(line, encoding)) {}

double LongLine::width(GlyphAdvances& advances) {
    measureUpTo(std::numeric_limits<double>::infinity(), advances);
    return blockX_.back();
}

void LongLine::measureUpTo(double x, GlyphAdvances& advances) {
    while (blockStart_.back() < line_.size() && blockX_.back() <= x) {
        const std::size_t from = blockStart_.back();
        std::size_t to = from + kBlockBytes >= line_.size() ? line_.size()
                                                            : characterStart(line_, from + kBlockBytes, decoding_);
        if (to <= from) to = std::min(line_.size(), from + kBlockBytes);
        blockX_.push_back(blockX_.back() + advances.widthOf(displayPiece(line_.substr(from, to - from), decoding_)));
        blockStart_.push_back(to);
    }
}

std::size_t LongLine::blockAt(double x) const {
    // The last block starting at or before x.
    const auto after = std::upper_bound(blockX_.begin(), blockX_.end(), x);
    return std::size_t(std::max<std::ptrdiff_t>(0, (after - blockX_.begin()) - 1));
}

QString LongLine::blockText(std::size_t first, std::size_t last) const {
    const std::size_t from = blockStart_[first];
    const std::size_t to = last + 1 < blockStart_.size() ? blockStart_[last + 1] : blockStart_.back();
    return displayPiece(line_.substr(from, to - from), decoding_);
}

LongLine::Piece LongLine::pieceCovering(double left, double right, GlyphAdvances& advances) {
    measureUpTo(right, advances);
    // Blocks hold thousands of characters, so the neighbouring blocks give
    // more than enough room for the margins.
    const std::size_t complete = blockX_.size() - 1;  // blocks measured
    if (complete == 0) return {};
    const std::size_t first = blockAt(left) > 0 ? blockAt(left) - 1 : 0;
    const std::size_t last = std::min(complete - 1, blockAt(right) + 1);
    const QString text = blockText(first, last);

    const qsizetype leftUnit = advances.unitsBefore(text, left - blockX_[first]);
    const qsizetype rightUnit = advances.unitsBefore(text, right - blockX_[first]);
    const qsizetype from = cutBefore(text, std::max<qsizetype>(0, leftUnit - kCutMargin));
    const qsizetype to = cutAfter(text, std::min(text.size(), rightUnit + kCutMargin));
    const QStringView kept = QStringView(text).mid(from, to - from);
    return {kept.toString(), blockX_[first] + advances.widthOf(QStringView(text).left(from))};
}

}  // namespace widgets
