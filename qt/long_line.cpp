#include "long_line.hpp"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace widgets {

namespace {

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

// Where unitsBefore(text, x) stops, from the widths before each unit up to
// a cut at or past x (GlyphAdvances::widthsBefore): the start of the first
// character that ends past x.
qsizetype unitsBefore(QStringView text, std::span<const double> before, double x) {
    const auto past = std::upper_bound(before.begin() + 1, before.end(), x);
    if (past == before.end()) return qsizetype(before.size()) - 1;
    qsizetype start = (past - before.begin()) - 1;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) --start;
    return start;
}

}  // namespace

LongLine::LongLine(std::string_view line, orbelin::TextEncoding encoding, std::size_t blockBytes)
    : decoding_(components::decodingOf(line, encoding)), blocks_(line, blockBytes) {}

double LongLine::width(GlyphAdvances& advances) { return blocks_.width(Measure{advances, decoding_}); }

LongLine::Piece LongLine::pieceCovering(double left, double right, GlyphAdvances& advances) {
    // Blocks hold thousands of characters, so the neighbouring blocks give
    // more than enough room for the margins.
    const auto span = blocks_.covering(left, right, Measure{advances, decoding_});
    if (span.empty()) return {};
    const QString text = displayPiece(line().substr(span.from, span.to - span.from), decoding_);

    // One walk to the right edge serves both edges and the piece's start.
    const std::span<const double> before = advances.widthsBefore(text, right - span.x);
    const qsizetype rightUnit = qsizetype(before.size()) - 1;
    const qsizetype leftUnit = unitsBefore(text, before, left - span.x);
    const qsizetype from = cutBefore(text, std::max<qsizetype>(0, leftUnit - kCutMargin));
    const qsizetype to = cutAfter(text, std::min(text.size(), rightUnit + kCutMargin));
    const QStringView kept = QStringView(text).mid(from, to - from);
    return {kept.toString(), span.x + before[std::size_t(from)]};
}

}  // namespace widgets
