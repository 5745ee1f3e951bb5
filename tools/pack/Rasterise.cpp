#include "Rasterise.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <spdlog/spdlog.h>

namespace pack {
namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RasteriseSvg(const std::filesystem::path& svg, int width, int height) {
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
    std::optional<std::vector<std::uint8_t>> png;
    if (!drawn) {
        spdlog::error("{}: cannot render SVG: {}", svg.string(), error ? error->message : "unknown error");
        if (error) g_error_free(error);
    } else {
        cairo_surface_flush(surface);
        std::vector<std::uint8_t> bytes;
        if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) == CAIRO_STATUS_SUCCESS) {
            png = std::move(bytes);
        } else {
            spdlog::error("{}: PNG encoding failed", svg.string());
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return png;
}

}  // namespace pack
