/*
 * Opens fonts on demand, one per face and pixel size, and answers which font draws a character and
 * how wide it is. Every request passes through Open, which starts the font renderer on first use
 * and caches the result. Primary falls back from face to face, and FontFor tries the CJK face for
 * characters the primary font lacks. The library owns the fonts it returns and closes them in its
 * destructor.
 */
#include "engine/FontLibrary.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
// Open picks the file by Face value, so the order here must match that enum.
constexpr const char* kFaceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "wqy-microhei.ttc"};
constexpr int kMaxPixelSize = 512;  // keeps a wild font size from allocating huge glyph caches
}  // namespace

FontLibrary::FontLibrary(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    for (int f = 0; f < kFaceCount; ++f) files_[f] = assetsDir_ + "/fonts/" + kFaceFiles[f];
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit. Entries can be null because failed opens are cached
    // too.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    // TTF_Init counts, so pairing it here leaves other libraries' fonts working.
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::Init() {
    // A failed start is remembered and not tried again.
    if (triedInit_) return ttfStarted_;
    triedInit_ = true;
    if (TTF_Init() != 0) {
        spdlog::error("fonts: cannot start the font renderer: {}", TTF_GetError());
        return false;
    }
    ttfStarted_ = true;
    return true;
}

TTF_Font* FontLibrary::Open(Face face, int pixelSize) {
    if (!Init()) return nullptr;
    // Clamped before the key is built, so sizes 600 and 512 share one cached font.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(files_[face].c_str(), pixelSize);
    if (font) {
        // Layout sums glyph advances; drawing without kerning keeps both the same width.
        TTF_SetFontKerning(font, 0);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    // A failed open is stored as null, so a missing file is not looked for on every call.
    open_.emplace(key, font);
    return font;
}

bool FontLibrary::Available() { return Primary(16, false) != nullptr; }

TTF_Font* FontLibrary::Primary(int pixelSize, bool bold) {
    // A missing bold face falls back to regular, and a missing regular one to CJK; the error is
    // logged once, not at every draw.
    TTF_Font* font = Open(bold ? kBold : kRegular, pixelSize);
    if (!font && bold) font = Open(kRegular, pixelSize);
    if (!font) font = Open(kCjk, pixelSize);
    if (!font && !missingLogged_) {
        missingLogged_ = true;
        spdlog::error("fonts: no font file in {}/fonts; text will not be drawn", assetsDir_);
    }
    return font;
}

TTF_Font* FontLibrary::FontFor(char32_t codepoint, int pixelSize, bool bold) {
    TTF_Font* primary = Primary(pixelSize, bold);
    if (!primary || TTF_GlyphIsProvided32(primary, codepoint)) return primary;
    TTF_Font* cjk = Open(kCjk, pixelSize);
    if (cjk && TTF_GlyphIsProvided32(cjk, codepoint)) return cjk;
    // With no glyph in either font the primary one is returned, so the result is null only when no
    // font opens at all.
    return primary;
}

int FontLibrary::Advance(char32_t codepoint, int pixelSize, bool bold) {
    // Size and weight share one number: size 16 gives 32 for regular and 33 for bold, so no two
    // combinations collide.
    auto key = std::make_pair(codepoint, pixelSize * 2 + (bold ? 1 : 0));
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int advance = 0;
    if (TTF_Font* font = FontFor(codepoint, pixelSize, bold))
        if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) advance = 0;
    // A width of 0 from a missing font or failed measurement is cached as well.
    advances_.emplace(key, advance);
    return advance;
}

int FontLibrary::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Primary(pixelSize, bold);
    return font ? TTF_FontLineSkip(font) : 0;
}

int FontLibrary::Ascent(int pixelSize, bool bold) {
    TTF_Font* font = Primary(pixelSize, bold);
    return font ? TTF_FontAscent(font) : 0;
}

}  // namespace engine
