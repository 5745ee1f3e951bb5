#include "engine/text/FontLibrary.h"

#include <SDL.h>

#include <cmath>
#include <spdlog/spdlog.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {

namespace {
constexpr const char* kFaceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "wqy-microhei.ttc",
                                      "NotoColorEmoji.ttf"};
constexpr int kMaxPixelSize = 512;  // keeps a wild font size from allocating huge glyph caches
// The emoji face's bitmaps are 109 px a side; a scalable face opened at that size is as sharp.
constexpr int kEmojiPixelSize = 109;
constexpr size_t kMaxShapedWidths = 8192;  // measured runs kept (then the cache starts over)
// The shipped faces are 0.7 to 11 MB; a file far past that is not a font we ship.
constexpr size_t kMaxFontFileBytes = 64u << 20;
}  // namespace

FontLibrary::FileBytes::~FileBytes() {
#ifndef __EMSCRIPTEN__
    if (mapped) {
        munmap(const_cast<unsigned char*>(data), size);
        return;
    }
#endif
    SDL_free(const_cast<unsigned char*>(data));
}

const FontLibrary::FileBytes* FontLibrary::Bytes(Face face) {
    FileBytes& file = bytes_[face];
    if (!file.tried) {
        file.tried = true;
        const std::string& path = files_[face];
#ifndef __EMSCRIPTEN__
        // A mapping: the pages the faces read come from the page cache, shared by every size.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            size_t(st.st_size) <= kMaxFontFileBytes) {
            void* at = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                file.data = static_cast<const unsigned char*>(at);
                file.size = size_t(st.st_size);
                file.mapped = true;
            }
        } else if (fd >= 0 && st.st_size > 0 && size_t(st.st_size) > kMaxFontFileBytes) {
            spdlog::error("fonts: {} is {} bytes, more than a font file holds; not used", path, st.st_size);
        }
        if (fd >= 0) ::close(fd);
#else
        size_t size = 0;
        if (void* whole = SDL_LoadFile(path.c_str(), &size)) {
            if (size > 0 && size <= kMaxFontFileBytes) {
                file.data = static_cast<const unsigned char*>(whole);
                file.size = size;
            } else {
                SDL_free(whole);
            }
        }
#endif
    }
    return file.data ? &file : nullptr;
}

FontLibrary::FontLibrary(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    for (int f = 0; f < kFaceCount; ++f) files_[f] = assetsDir_ + "/fonts/" + kFaceFiles[f];
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    // TTF_Init counts, so pairing it here leaves other libraries' fonts working.
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::Init() {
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
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const FileBytes* file = Bytes(face);
    SDL_RWops* rw = file && file->size <= size_t(INT32_MAX) ? SDL_RWFromConstMem(file->data, int(file->size)) : nullptr;
    // The font closes its reader; the bytes stay with the library for every other size.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (font) {
        // Layout sums glyph advances; drawing without kerning keeps both the same width.
        TTF_SetFontKerning(font, 0);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open_.emplace(key, font);
    return font;
}

bool FontLibrary::Available() { return Primary(16, false) != nullptr; }

TTF_Font* FontLibrary::Primary(int pixelSize, bool bold) {
    TTF_Font* font = Open(bold ? kBold : kRegular, pixelSize);
    if (!font && bold) font = Open(kRegular, pixelSize);
    if (!font) font = Open(kCjk, pixelSize);
    if (!font && !missingLogged_) {
        missingLogged_ = true;
        spdlog::error("fonts: no font file in {}/fonts; text will not be drawn", assetsDir_);
    }
    return font;
}

TTF_Font* FontLibrary::Emoji() {
    TTF_Font* font = Open(kEmoji, kEmojiPixelSize);
    return font;
}

TTF_Font* FontLibrary::FontFor(char32_t codepoint, int pixelSize, bool bold, bool emoji) {
    TTF_Font* primary = Primary(pixelSize, bold);
    if (!primary) return nullptr;
    if (emoji)
        if (TTF_Font* e = Emoji(); e && TTF_GlyphIsProvided32(e, codepoint)) return e;
    if (TTF_GlyphIsProvided32(primary, codepoint)) return primary;
    TTF_Font* cjk = Open(kCjk, pixelSize);
    if (cjk && TTF_GlyphIsProvided32(cjk, codepoint)) return cjk;
    if (TTF_Font* e = Emoji(); e && TTF_GlyphIsProvided32(e, codepoint)) return e;
    return primary;
}

bool FontLibrary::IsColor(const TTF_Font* font) const {
    auto it = open_.find({static_cast<int>(kEmoji), kEmojiPixelSize});
    return font && it != open_.end() && it->second == font;
}

float FontLibrary::ScaleOf(TTF_Font* font, int pixelSize, bool bold) {
    if (!IsColor(font)) return 1.f;
    TTF_Font* primary = Primary(pixelSize, bold);
    int own = TTF_FontHeight(font);
    return primary && own > 0 ? static_cast<float>(TTF_FontHeight(primary)) / static_cast<float>(own) : 1.f;
}

float FontLibrary::AdvanceIn(TTF_Font* font, char32_t codepoint, int pixelSize, bool bold) {
    if (!font) return 0;
    auto key = std::make_pair(static_cast<const TTF_Font*>(font), codepoint);
    auto it = fontAdvances_.find(key);
    if (it == fontAdvances_.end()) {
        int advance = 0;
        if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) advance = 0;
        it = fontAdvances_.emplace(key, advance).first;
    }
    return static_cast<float>(it->second) * ScaleOf(font, pixelSize, bold);
}

void FontLibrary::Shape(TTF_Font* font, bool rightToLeft, std::string_view script) {
    char tag[5] = "Zyyy";
    if (script.size() == 4) std::copy(script.begin(), script.end(), tag);
    bool ok = TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) == 0 &&
              TTF_SetFontScriptName(font, tag) == 0;
    if (!ok && !shapingLogged_) {
        shapingLogged_ = true;
        spdlog::warn("fonts: the font renderer cannot shape text (built without HarfBuzz?); Arabic will not join");
    }
}

int FontLibrary::ShapedWidth(TTF_Font* font, const std::string& utf8, bool rightToLeft, std::string_view script) {
    if (!font || utf8.empty()) return 0;
    // Layout groups measure their labels every frame: shaping is done once per run.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += rightToLeft ? 'r' : 'l';
    key += script;
    key += utf8;
    if (auto it = shapedWidths_.find(key); it != shapedWidths_.end()) return it->second;
    if (shapedWidths_.size() >= kMaxShapedWidths) shapedWidths_.clear();
    int width = MeasureShaped(font, utf8, rightToLeft, script);
    shapedWidths_.emplace(std::move(key), width);
    return width;
}

int FontLibrary::MeasureShaped(TTF_Font* font, const std::string& utf8, bool rightToLeft, std::string_view script) {
    Shape(font, rightToLeft, script);
    int w = 0, h = 0;
    // The renderer's size is the glyphs' extent: an underscore or a 'j' overhangs its advance,
    // so widths of parts would not add up to the whole. Between two spaces the extent is the
    // advances (colour emoji have no overhang, and that face has no space to spare).
    if (IsColor(font)) return TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0 ? w : 0;
    int space = 0;
    if (TTF_SizeUTF8(font, " ", &space, &h) != 0) return 0;
    std::string padded = " " + utf8 + " ";
    return TTF_SizeUTF8(font, padded.c_str(), &w, &h) == 0 ? std::max(0, w - 2 * space) : 0;
}

SDL_Surface* FontLibrary::RenderShaped(TTF_Font* font, const std::string& utf8, bool rightToLeft,
                                       std::string_view script) {
    if (!font || utf8.empty()) return nullptr;
    Shape(font, rightToLeft, script);
    return TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
}

int FontLibrary::Advance(char32_t codepoint, int pixelSize, bool bold) {
    auto key = std::make_pair(codepoint, pixelSize * 2 + (bold ? 1 : 0));
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    int advance = static_cast<int>(std::lround(AdvanceIn(FontFor(codepoint, pixelSize, bold), codepoint, pixelSize, bold)));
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
