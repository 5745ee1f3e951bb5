#pragma once
// Turns one SVG file into PNG bytes of a fixed size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pack {

// Renders the whole SVG document scaled into width x height (RGBA, transparent background) and
// encodes it as PNG; returns nothing (and logs why) when the SVG cannot be read.
std::optional<std::vector<std::uint8_t>> RasteriseSvg(const std::filesystem::path& svg, int width, int height);

}  // namespace pack
