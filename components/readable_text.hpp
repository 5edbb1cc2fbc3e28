#pragma once
// Text colours that stay readable on what lies beneath them, by the contrast
// ratio of WCAG 2 (relative luminance of sRGB colours): a theme's text
// colour is kept where it contrasts enough, else black or white is used.
#include <cstdint>

namespace components {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// Below this ratio text is hard to read.
inline constexpr double kLeastReadableContrast = 3.0;

// From 1 (same luminance) to 21 (black on white).
[[nodiscard]] double contrastRatio(Rgb a, Rgb b);

// `text` where it contrasts at least kLeastReadableContrast with
// `background`, else black or white, whichever contrasts more.
[[nodiscard]] Rgb readableOn(Rgb text, Rgb background);

}  // namespace components
