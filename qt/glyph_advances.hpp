#pragma once
// Character advances of one font, remembered, so the width of megabytes of
// text can be estimated without laying any of it out.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>
#include <span>
#include <vector>

namespace widgets {

class GlyphAdvances {
public:
    explicit GlyphAdvances(const QFont& font);

    // The sum of the characters' own advances: exact for text without
    // kerning or ligatures, a close estimate otherwise.
    [[nodiscard]] double widthOf(QStringView text);
    // How many units of `text` fit before `x` pixels, whole characters only.
    [[nodiscard]] qsizetype unitsBefore(QStringView text, double x);
    // One walk for several cuts of one piece of text: the width of `text`
    // before each of its units, from the first up to unitsBefore(text, x),
    // that one included (a surrogate pair's second unit has its first's).
    // Valid until the next call.
    [[nodiscard]] std::span<const double> widthsBefore(QStringView text, double x);

private:
    [[nodiscard]] double advanceOf(char32_t character);

    QFontMetricsF metrics_;
    std::array<double, 128> ascii_{};
    QHash<char32_t, double> others_;
    std::vector<double> before_;  // widthsBefore's, kept so a paint allocates nothing
};

}  // namespace widgets
