#pragma once
// Fonts from <assets>/fonts: a Latin face (regular and bold; it also has Greek, Cyrillic,
// Hebrew and Arabic) with a CJK face and a colour emoji face behind it for every glyph the
// Latin one lacks. Each font file is mapped into memory once, on first use, and every pixel
// size of its face opens from that one copy; faces open lazily per size and stay cached. Text is shaped per run
// (direction and script set on the face for each call), so Arabic joins and reads right to
// left and emoji sequences become one picture.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <SDL_ttf.h>

namespace engine {

class FontLibrary {
public:
    explicit FontLibrary(std::string assetsDir);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Whether any font file could be opened; without one, text measures and draws nothing.
    bool Available();
    // The face that draws `codepoint` at `pixelSize`: the emoji face when `emoji` asks for a
    // colour emoji and that face has it; else the Latin face when it has the glyph, else the
    // CJK face, else the emoji face, else the Latin face. nullptr without fonts.
    TTF_Font* FontFor(char32_t codepoint, int pixelSize, bool bold, bool emoji = false);
    // Whether `font` is the colour emoji face: its glyphs keep their own colours.
    bool IsColor(const TTF_Font* font) const;
    // Factor from `font`'s own pixels to a line of `pixelSize`: 1, except for the emoji face,
    // which opens once (its bitmaps come in one size) and is scaled to the main face's height.
    float ScaleOf(TTF_Font* font, int pixelSize, bool bold);
    // Advance of one glyph of `font`, scaled to `pixelSize` (0 when it has none).
    float AdvanceIn(TTF_Font* font, char32_t codepoint, int pixelSize, bool bold);
    // Advance width in `font`'s own pixels of `utf8` shaped right to left or not, in `script`
    // (an ISO 15924 tag); 0 on failure.
    int ShapedWidth(TTF_Font* font, const std::string& utf8, bool rightToLeft, std::string_view script);
    // The shaped glyphs, white (colour glyphs keep theirs), at `font`'s own size; the caller
    // frees the surface. nullptr on failure.
    SDL_Surface* RenderShaped(TTF_Font* font, const std::string& utf8, bool rightToLeft, std::string_view script);
    // The main face for a size (line metrics come from it); nullptr without fonts.
    TTF_Font* Primary(int pixelSize, bool bold);
    // Horizontal advance of one glyph in pixels (0 without fonts).
    int Advance(char32_t codepoint, int pixelSize, bool bold);
    // Distance between baselines of consecutive lines in pixels (0 without fonts).
    int LineHeight(int pixelSize, bool bold);
    // Ascent (baseline below the line top) of the main face in pixels.
    int Ascent(int pixelSize, bool bold);

private:
    enum Face { kRegular, kBold, kCjk, kEmoji, kFaceCount };
    // A font file's bytes, mapped read-only (or read whole where mapping is not to be had).
    struct FileBytes {
        const unsigned char* data = nullptr;
        size_t size = 0;
        bool mapped = false;  // munmap rather than SDL_free
        bool tried = false;
        FileBytes() = default;
        FileBytes(const FileBytes&) = delete;
        FileBytes& operator=(const FileBytes&) = delete;
        ~FileBytes();
    };
    TTF_Font* Open(Face face, int pixelSize);
    // The face's file in memory, loaded on first use; nullptr when it cannot be had.
    const FileBytes* Bytes(Face face);
    TTF_Font* Emoji();
    bool Init();
    void Shape(TTF_Font* font, bool rightToLeft, std::string_view script);
    int MeasureShaped(TTF_Font* font, const std::string& utf8, bool rightToLeft, std::string_view script);

    std::string assetsDir_;
    bool ttfStarted_ = false;
    bool triedInit_ = false;
    bool missingLogged_ = false;
    bool shapingLogged_ = false;
    std::string files_[kFaceCount];
    // Declared before the fonts are closed in the destructor's body, destroyed after it.
    FileBytes bytes_[kFaceCount];
    std::map<std::pair<int, int>, TTF_Font*> open_;  // (face, size) -> font, nullptr = failed
    std::map<std::pair<char32_t, int>, int> advances_;  // (codepoint, size*2+bold)
    std::map<std::pair<const TTF_Font*, char32_t>, int> fontAdvances_;  // unscaled
    std::unordered_map<std::string, int> shapedWidths_;  // (face, direction, script, text) -> width
};

}  // namespace engine
