#pragma once
// Colour contrast as readability guidelines measure it (sRGB relative luminance), for tests
// that check what a player can read on the screens.
#include <algorithm>
#include <cmath>
#include <cstdint>

// Relative luminance of an sRGB colour given as bytes: 0 for black, 1 for white.
inline double RelativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    auto linear = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Contrast ratio of two luminances, lighter over darker: 1 (none) to 21 (black on white).
inline double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ratio body text needs against what is behind it.
constexpr double kReadableContrast = 4.5;
