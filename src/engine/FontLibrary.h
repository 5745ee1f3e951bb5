#pragma once
// Fonts from <assets>/fonts: a Latin face (regular and bold) with a CJK face behind it for
// every glyph the Latin one lacks. Faces open lazily per pixel size and stay cached.
#include <algorithm>
#include <map>
#include <string>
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
    // The face that draws `codepoint` at `pixelSize`: the Latin face when it has the glyph,
    // else the CJK face when that has it, else the Latin face. nullptr without fonts.
    TTF_Font* FontFor(char32_t codepoint, int pixelSize, bool bold);
    // The main face for a size (line metrics come from it); nullptr without fonts.
    TTF_Font* Primary(int pixelSize, bool bold);
    // Horizontal advance of one glyph in pixels (0 without fonts).
    int Advance(char32_t codepoint, int pixelSize, bool bold);
    // Distance between baselines of consecutive lines in pixels (0 without fonts).
    int LineHeight(int pixelSize, bool bold);
    // Ascent (baseline below the line top) of the main face in pixels.
    int Ascent(int pixelSize, bool bold);

private:
    enum Face { kRegular, kBold, kCjk, kFaceCount };
    TTF_Font* Open(Face face, int pixelSize);
    bool Init();

    std::string assetsDir_;
    bool ttfStarted_ = false;
    bool triedInit_ = false;
    bool missingLogged_ = false;
    std::string files_[kFaceCount];
    std::map<std::pair<int, int>, TTF_Font*> open_;  // (face, size) -> font, nullptr = failed
    std::map<std::pair<char32_t, int>, int> advances_;  // (codepoint, size*2+bold)
};

}  // namespace engine
