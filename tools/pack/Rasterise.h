#pragma once
// Turns one SVG file into PNG bytes of a fixed size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pack {

// Where a cropped picture sat in its frame.
struct Crop {
    int x = 0, y = 0;                    // top left of the visible part
    int frameWidth = 0, frameHeight = 0;  // the whole picture
};

// A picture rasterised at width x height and, with `crop`, cut to its non-transparent
// bounds (`placed` says where they sat; unset when nothing was cut).
struct Raster {
    std::vector<std::uint8_t> png;
    std::optional<Crop> placed;
};
std::optional<Raster> RasteriseSvgCropped(const std::filesystem::path& svg, int width, int height, bool crop);

// Renders the whole SVG document scaled into width x height (RGBA, transparent background) and
// encodes it as PNG; returns nothing (and logs why) when the SVG cannot be read.
std::optional<std::vector<std::uint8_t>> RasteriseSvg(const std::filesystem::path& svg, int width, int height);

}  // namespace pack
