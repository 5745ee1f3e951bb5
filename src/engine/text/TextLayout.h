#pragma once
// Breaks a UTF-8 string into positioned lines of glyph runs. The renderer draws these runs
// and Text's preferred sizes measure them, so what is measured is what is drawn.
#include <string>
#include <string_view>
#include <vector>

#include <SDL_ttf.h>

#include "engine/base/Math.h"
#include "engine/base/Utf8.h"
#include "engine/text/TextAnchor.h"

namespace engine {

class FontLibrary;

struct TextSettings {
    int fontSize = 40;  // pixels
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the box width
    bool bestFit = false;   // shrink (down to half size) until the text fits the box
};

// Consecutive characters of one line drawn with one face, in one direction and script,
// shaped together. A line's runs are in visual order, left to right.
struct TextRun {
    std::string utf8;              // in logical (reading) order; the shaper reverses right-to-left runs
    TTF_Font* font = nullptr;
    float x = 0;                   // left edge, relative to the line's left edge
    float width = 0;               // shaped width, scaled
    bool rightToLeft = false;
    std::string script = "Zyyy";   // ISO 15924 tag handed to the shaper
    float scale = 1;               // the face's pixels to the line's (fixed-size emoji bitmaps)
    bool color = false;            // colour glyphs: drawn as they are, not in the text's colour
    size_t begin = 0, end = 0;     // the bytes of the laid-out string it holds
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0;      // left edge relative to the box's left edge (alignment applied)
    float y = 0;      // top edge relative to the box's top edge, y down
    float width = 0;  // trailing spaces excluded
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    int fontSize = 0;        // size actually used (bestFit may shrink it)
    float lineHeight = 0;
    float ascent = 0;        // baseline below a line's top, for the main face
    float width = 0;         // widest line
    float height = 0;        // lines * lineHeight
};

// Bounds of what is drawn of one text, whatever it holds (a save may carry megabytes): the
// first kMaxTextCodePoints code points, lines up to kMaxTextPixels wide and as many lines as
// fit in kMaxTextPixels; a cut text ends in an ellipsis (a line that does not wrap is cut
// without one). About a screen, so a text's texture never outgrows it.
inline constexpr size_t kMaxTextCodePoints = 4096;
inline constexpr float kMaxTextPixels = 2048.f;

// Lays `text` out in a box of `box` pixels (only its width matters for wrapping, its
// height for vertical alignment and bestFit). Without fonts the result has no lines.
TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& settings, Vec2 box);

// Where a caret before byte `offset` of `text` stands on its first line, laid out without
// wrapping: pixels from the line's left edge. In a right-to-left run it stands right of the
// characters before it; past a left-to-right line's end it counts the spaces the layout drops.
float CaretX(FontLibrary& fonts, std::string_view text, const TextSettings& settings, size_t offset);

}  // namespace engine
