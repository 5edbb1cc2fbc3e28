#pragma once
// Character advances of one font, remembered, so the width of megabytes of
// text can be estimated without laying any of it out.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>

namespace widgets {

class GlyphAdvances {
public:
    explicit GlyphAdvances(const QFont& font);

    // The sum of the characters' own advances: exact for text without
    // kerning or ligatures, a close estimate otherwise.
    [[nodiscard]] double widthOf(QStringView text);
    // How many units of `text` fit before `x` pixels, whole characters only.
    [[nodiscard]] qsizetype unitsBefore(QStringView text, double x);

private:
    [[nodiscard]] double advanceOf(char32_t character);

    QFontMetricsF metrics_;
    std::array<double, 128> ascii_{};
    QHash<char32_t, double> others_;
};

}  // namespace widgets
