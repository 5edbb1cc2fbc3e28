#pragma once
// Text colours that stay readable on a given background, by the contrast
// ratio of WCAG 2 (relative luminance of sRGB colours).
#include <QColor>

namespace widgets {

// From 1 (same luminance) to 21 (black on white).
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// `text` where it contrasts at least 3:1 with `background`, else black or
// white, whichever contrasts more.
[[nodiscard]] QColor readableOn(const QColor& text, const QColor& background);

}  // namespace widgets
