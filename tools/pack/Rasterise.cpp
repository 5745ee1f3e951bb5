/*
 * Renders an SVG with librsvg onto a cairo surface and encodes it as PNG in memory.
 * RasteriseSvgCropped does the work: it draws the full frame, optionally measures the visible
 * pixels with VisibleBounds and copies just that part, then streams the PNG out through
 * AppendBytes. RasteriseSvg is the same path with cropping off and only the bytes returned.
 * Cropping happens after rendering, so it never changes the scale of the drawing.
 */
#include "Rasterise.h"

#include <algorithm>
#include <cstddef>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <spdlog/spdlog.h>

namespace pack {
namespace {

// Cairo calls this repeatedly with pieces of the PNG, so each call must append. closure is the
// vector given to the write call.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RasteriseSvg(const std::filesystem::path& svg, int width, int height) {
    auto raster = RasteriseSvgCropped(svg, width, height, false);
    if (!raster) return std::nullopt;
    return std::move(raster->png);
}

namespace {
// Bounds of the pixels with any alpha; false when none has.
bool VisibleBounds(cairo_surface_t* surface, int& x0, int& y0, int& x1, int& y1) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Stride is in bytes and may include padding, so rows are found through it and not through the
    // width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The bounds start inside out, so the first visible pixel sets all four. If there is none, x1
    // stays -1 and the result is false.
    x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;  // premultiplied ARGB: alpha in the top byte
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    return x1 >= 0;
}
}  // namespace

std::optional<Raster> RasteriseSvgCropped(const std::filesystem::path& svg, int width, int height, bool crop) {
    // GLib expects the error pointer to be null before a call. A successful load leaves it null,
    // so the render call can use it again.
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
    if (!handle) {
        spdlog::error("{}: cannot read SVG: {}", svg.string(), error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The viewport is the whole target: a 1080x1920 viewBox fills a 540x960 picture exactly.
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    std::optional<Raster> png;
    if (!drawn) {
        spdlog::error("{}: cannot render SVG: {}", svg.string(), error ? error->message : "unknown error");
        if (error) g_error_free(error);
    } else {
        // Pending drawing must reach the pixel memory before VisibleBounds reads it directly.
        cairo_surface_flush(surface);
        Raster raster;
        cairo_surface_t* out = surface;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A fully transparent picture, or one whose visible part touches all four edges, is stored
        // whole with placed unset.
        if (crop && VisibleBounds(surface, x0, y0, x1, y1) &&
            (x0 > 0 || y0 > 0 || x1 < width - 1 || y1 < height - 1)) {
            // Only the visible part is stored; the loader puts it back in its frame.
            out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0 + 1, y1 - y0 + 1);
            cairo_t* copy = cairo_create(out);
            // SOURCE copies colour and alpha as they are, with no blending.
            cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
            // The negative offset moves the first visible corner to 0,0. With pixels visible from
            // 100,50 to 299,449 in a 540x960 frame, the copy is 200x400 and placed holds 100, 50,
            // 540, 960.
            cairo_set_source_surface(copy, surface, -x0, -y0);
            cairo_paint(copy);
            cairo_destroy(copy);
            cairo_surface_flush(out);
            raster.placed = Crop{x0, y0, width, height};
        }
        bool encoded = cairo_surface_write_to_png_stream(out, AppendBytes, &raster.png) == CAIRO_STATUS_SUCCESS;
        // Without a crop, out is the main surface, which is released further down and must not be
        // destroyed twice.
        if (out != surface) cairo_surface_destroy(out);
        if (encoded) {
            png = std::move(raster);
        } else {
            spdlog::error("{}: PNG encoding failed", svg.string());
        }
    }
    // Failed renders and failed encodings come through here too, so the cairo objects and the
    // handle are released on each path that got past loading.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return png;
}

}  // namespace pack
