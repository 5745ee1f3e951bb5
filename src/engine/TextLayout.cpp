/*
 * Turns UTF-8 text into positioned lines made of single-font runs. LayoutText decodes the text
 * once, then LayoutAtSize measures each code point through FontLibrary, lets BreakLines split the
 * glyphs into index ranges, and builds runs and offsets from them. With bestFit, text that
 * overflows its box is laid out again at smaller sizes. No state is kept here between calls, and
 * without a font the result has no lines.
 */
#include "engine/TextLayout.h"

#include <algorithm>
#include <limits>

#include "engine/FontLibrary.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

struct Glyph {
    char32_t cp;
    TTF_Font* font;
    float advance;
};

struct LineRange {
    size_t begin, end;
};

float RangeWidth(const std::vector<Glyph>& g, size_t begin, size_t end) {
    while (end > begin && g[end - 1].cp == U' ') --end;  // trailing spaces do not count
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += g[i].advance;
    return w;
}

// Greedy line breaking: after a space, on either side of a CJK character, or (for a word
// longer than the line) before the character that overflows.
std::vector<LineRange> BreakLines(const std::vector<Glyph>& g, bool wrap, float maxWidth) {
    // The ranges are half open and in order. A newline belongs to no range, so "a\n" gives {0,1}
    // and the empty line {2,2}.
    std::vector<LineRange> lines;
    size_t start = 0, lastBreak = kNone;
    float w = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        char32_t c = g[i].cp;
        if (c == U'\n') {
            lines.push_back({start, i});
            start = i + 1;
            w = 0;
            lastBreak = kNone;
            continue;
        }
        if (IsCjk(c)) lastBreak = i;
        // i > start keeps at least one glyph on a line, however narrow the box, so the loop moves
        // on. A space may hang past the edge, since trailing spaces are not measured.
        if (wrap && i > start && c != U' ' && w + g[i].advance > maxWidth) {
            // With advances of 10 and a width of 35, "ab cd" overflows at c (30 + 10): lastBreak
            // is 3, so the lines are {0,3} and {3,5}.
            size_t cut = (lastBreak != kNone && lastBreak > start) ? lastBreak : i;
            lines.push_back({start, cut});
            start = cut;
            while (start < i && g[start].cp == U' ') ++start;
            w = 0;
            // Glyphs between the cut and i move to the new line, so their width is summed afresh.
            for (size_t k = start; k < i; ++k) w += g[k].advance;
            lastBreak = kNone;
        }
        if (c == U' ' || IsCjk(c)) lastBreak = i + 1;
        w += g[i].advance;
    }
    lines.push_back({start, g.size()});
    return lines;
}

TextLayoutResult LayoutAtSize(FontLibrary& fonts, const std::u32string& cps, const TextSettings& s, int size, Vec2 box) {
    TextLayoutResult out;
    out.fontSize = size;
    if (cps.empty() || !fonts.Primary(size, s.bold)) return out;
    out.lineHeight = static_cast<float>(fonts.LineHeight(size, s.bold));
    out.ascent = static_cast<float>(fonts.Ascent(size, s.bold));

    std::vector<Glyph> glyphs;
    glyphs.reserve(cps.size());
    for (char32_t c : cps) {
        if (c == U'\r') continue;
        if (c == U'\t') c = U' ';
        float adv = c == U'\n' ? 0.f : static_cast<float>(fonts.Advance(c, size, s.bold));
        // A newline gets no font; BreakLines leaves it out of the ranges, so its null font never
        // reaches a run.
        glyphs.push_back({c, c == U'\n' ? nullptr : fonts.FontFor(c, size, s.bold), adv});
    }

    for (const LineRange& r : BreakLines(glyphs, s.wrap, box.x)) {
        TextLine line;
        size_t end = r.end;
        while (end > r.begin && glyphs[end - 1].cp == U' ') --end;
        float x = 0;
        for (size_t i = r.begin; i < end; ++i) {
            const Glyph& g = glyphs[i];
            // A change of font starts a new run at the current x, so each run can be drawn with
            // one face.
            if (line.runs.empty() || line.runs.back().font != g.font) line.runs.push_back({{}, g.font, x, 0});
            line.runs.back().utf8 += EncodeUtf8(std::u32string_view(&g.cp, 1));
            line.runs.back().width += g.advance;
            x += g.advance;
        }
        line.width = RangeWidth(glyphs, r.begin, r.end);
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
    }
    out.height = out.lineHeight * static_cast<float>(out.lines.size());

    // The alignment value counts row by row through a 3 x 3 grid: 5 gives col 2 and row 1, the
    // right edge at middle height.
    int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    // A box 100 high with two lines of 20 gives a centred top of 30, so the lines sit at 30 and
    // 50. Text taller than the box gets a negative top unless it is aligned to the top.
    float top = row == 0 ? 0.f : row == 1 ? (box.y - out.height) * 0.5f : box.y - out.height;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        line.x = col == 0 ? 0.f : col == 1 ? (box.x - line.width) * 0.5f : box.x - line.width;
        line.y = top + out.lineHeight * static_cast<float>(i);
    }
    return out;
}

bool Fits(const TextLayoutResult& r, Vec2 box) { return r.height <= box.y && r.width <= box.x; }

}  // namespace

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)     // radicals, kana, CJK symbols, unified ideographs
        || (c >= 0xAC00 && c <= 0xD7AF)     // hangul syllables
        || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
        || (c >= 0xFE30 && c <= 0xFE4F)     // compatibility forms
        || (c >= 0xFF00 && c <= 0xFFEF)     // full-width forms and punctuation
        || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // One bad byte gives one replacement and the scan resumes at the next byte, so a cut-off
        // E4 BD at the end yields two.
        if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach,
        // and is refused.
        if (!ok || c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& s, Vec2 box) {
    std::u32string cps = DecodeUtf8(text);
    int size = std::max(1, s.fontSize);
    TextLayoutResult best = LayoutAtSize(fonts, cps, s, size, box);
    if (!s.bestFit || best.lines.empty() || Fits(best, box)) return best;
    // Largest size between half and full that fits; the smallest when none does.
    int lo = std::max(1, size / 2), hi = size - 1;
    TextLayoutResult fallback;
    // Stays false while best still holds the full-size layout that did not fit.
    bool haveFallback = false;
    while (lo <= hi) {
        // Binary search, on the premise that a size too large rules out those above it. From size
        // 20 it tries 14 first; if that fits, 17 is next.
        int mid = (lo + hi) / 2;
        TextLayoutResult r = LayoutAtSize(fonts, cps, s, mid, box);
        if (Fits(r, box)) {
            best = std::move(r);
            haveFallback = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (!haveFallback) {
        fallback = LayoutAtSize(fonts, cps, s, std::max(1, size / 2), box);
        return fallback;
    }
    return best;
}

}  // namespace engine
