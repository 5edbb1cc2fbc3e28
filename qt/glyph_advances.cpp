/*
 * Estimates text widths by adding up character advances cached for one font. The constructor
 * measures ASCII up front; advanceOf measures other characters on first use. widthOf sums a whole
 * text, while widthsBefore records the running sums up to a limit and unitsBefore counts them.
 */
#include "glyph_advances.hpp"

namespace widgets {

namespace {

// The character at `at` and how many units it takes.
std::pair<char32_t, qsizetype> characterAt(QStringView text, qsizetype at) {
    const QChar unit = text[at];
    // An unpaired surrogate counts as a one-unit character, so a walk always moves on.
    if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[at + 1]), 2};
    return {unit.unicode(), 1};
}

}  // namespace

GlyphAdvances::GlyphAdvances(const QFont& font) : metrics_(font) {
    for (char16_t c = 0; c < 128; ++c) ascii_[c] = metrics_.horizontalAdvance(QChar(c));
}

double GlyphAdvances::advanceOf(char32_t character) {
    if (character < 128) return ascii_[character];
    const auto found = others_.constFind(character);
    if (found != others_.cend()) return *found;
    const double advance = metrics_.horizontalAdvance(QString::fromUcs4(&character, 1));
    others_.insert(character, advance);
    return advance;
}

double GlyphAdvances::widthOf(QStringView text) {
    double width = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto [character, units] = characterAt(text, at);
        width += advanceOf(character);
        at += units;
    }
    return width;
}

qsizetype GlyphAdvances::unitsBefore(QStringView text, double x) {
    // One width for each unit passed, after the leading 0.
    return static_cast<qsizetype>(widthsBefore(text, x).size()) - 1;
}

std::span<const double> GlyphAdvances::widthsBefore(QStringView text, double x) {
    before_.clear();
    // Present even for empty text or a negative x, so unitsBefore then gives 0.
    before_.push_back(0);
    double width = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const auto [character, units] = characterAt(text, at);
        width += advanceOf(character);
        // A character ending exactly at x still fits: advances 5, 5, 5 with x = 10 give {0, 5,
        // 10}.
        if (width > x) break;
        at += units;
        // Keeps indexes equal to unit offsets: advance 5, then a pair of advance 8, gives {0, 5,
        // 5, 13}.
        if (units == 2) before_.push_back(before_.back());
        before_.push_back(width);
    }
    return before_;
}

}  // namespace widgets
