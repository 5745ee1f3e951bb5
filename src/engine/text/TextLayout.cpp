#include "engine/text/TextLayout.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include <linebreak.h>

#include "engine/text/Bidi.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Scripts.h"

namespace engine {

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

struct Glyph {
    char32_t cp;
    TTF_Font* font;
    float advance;          // for line breaking; the drawn width comes from shaping whole runs
    uint8_t level = 0;      // bidirectional embedding level
    std::string_view script;
    size_t begin = 0, end = 0;  // its bytes in the laid-out string
    bool joins = false;         // part of the cluster before it: never the start of a line
};

// Code points with the byte offset each starts at.
struct Decoded {
    std::u32string cps;
    std::vector<size_t> starts;
    size_t bytes = 0;
};

struct LineRange {
    size_t begin, end;
};

std::once_flag breakTables;

// Debian's libunibreak aborts on regional indicators and on U+FFFF: a flag breaks like an
// ideograph (its second letter joins the first), a noncharacter like U+FFFD.
utf32_t BreakStandIn(char32_t c) {
    if (c >= 0x1F1E6 && c <= 0x1F1FF) return 0x4E00;
    if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return 0xFFFD;
    return static_cast<utf32_t>(c);
}

// Where a line may start: `starts[i]` when a line may begin at glyph i, by the Unicode line
// breaking rules (libunibreak): after spaces, around ideographs but not before closing
// punctuation such as "，" or "。", not after opening brackets, never inside a cluster.
std::vector<bool> LineStarts(const std::vector<Glyph>& g) {
    std::call_once(breakTables, [] { init_linebreak(); });
    std::vector<utf32_t> text(g.size());
    for (size_t i = 0; i < g.size(); ++i) text[i] = BreakStandIn(g[i].cp);
    std::vector<char> after(g.size());
    if (!g.empty()) set_linebreaks_utf32(text.data(), text.size(), nullptr, after.data());
    std::vector<bool> starts(g.size(), false);
    for (size_t i = 1; i < g.size(); ++i)
        starts[i] = (after[i - 1] == LINEBREAK_ALLOWBREAK || after[i - 1] == LINEBREAK_MUSTBREAK) && !g[i].joins;
    return starts;
}

// Greedy line breaking at the break opportunities; a word longer than the line breaks
// before the cluster that overflows. Spaces at a line's end may hang past the box.
std::vector<LineRange> BreakLines(const std::vector<Glyph>& g, bool wrap, float maxWidth) {
    std::vector<LineRange> lines;
    const std::vector<bool> starts = wrap ? LineStarts(g) : std::vector<bool>(g.size(), false);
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
        if (starts[i] && i > start) lastBreak = i;
        if (wrap && i > start && c != U' ' && w + g[i].advance > maxWidth) {
            size_t cut = lastBreak != kNone ? lastBreak : i;
            while (cut > start + 1 && g[cut].joins) --cut;  // a cluster stays whole
            lines.push_back({start, cut});
            start = cut;
            while (start < i && g[start].cp == U' ') ++start;
            w = 0;
            for (size_t k = start; k < i; ++k) w += g[k].advance;
            lastBreak = kNone;
        }
        w += g[i].advance;
    }
    lines.push_back({start, g.size()});
    return lines;
}

size_t End(const Decoded& text, size_t i) { return i + 1 < text.starts.size() ? text.starts[i + 1] : text.bytes; }

// Fonts, advances, levels and scripts of the characters of `cps` (tabs as spaces, no CRs).
std::vector<Glyph> Classify(FontLibrary& fonts, const Decoded& text, int size, bool bold) {
    const std::u32string& cps = text.cps;
    std::vector<Glyph> glyphs;
    glyphs.reserve(cps.size());
    bool flagOpen = false;  // the last glyph is the first of a pair of regional indicators
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        bool indicator = c >= 0x1F1E6 && c <= 0x1F1FF;
        bool closesFlag = indicator && flagOpen;
        flagOpen = indicator && !flagOpen;
        if (c == U'\r') continue;
        if (c == U'\t') c = U' ';
        if (c == U'\n') {
            glyphs.push_back({c, nullptr, 0.f, 0, {}, text.starts[i], End(text, i)});
            continue;
        }
        // Marks, joiners and selectors stay with their base, and so does what a joiner
        // glues on (the parts of an emoji family) and a flag's second letter: one cluster,
        // one face, one width.
        bool joins = !glyphs.empty() && glyphs.back().cp != U'\n' &&
                     (JoinsPrevious(c) || glyphs.back().cp == kZeroWidthJoiner || closesFlag);
        if (joins) {
            glyphs.push_back({c, glyphs.back().font, 0.f, 0, {}, text.starts[i], End(text, i), true});
            continue;
        }
        char32_t next = i + 1 < cps.size() ? cps[i + 1] : 0;
        bool emoji = next != kTextSelector && (IsEmojiPresentation(c) || next == kEmojiSelector);
        TTF_Font* font = fonts.FontFor(c, size, bold, emoji);
        glyphs.push_back({c, font, fonts.AdvanceIn(font, c, size, bold), 0, {}, text.starts[i], End(text, i)});
    }
    // Levels per paragraph; a neutral takes the script of the letters before it (or after it
    // at a paragraph's start), so a space inside Arabic shapes with the Arabic around it.
    for (size_t begin = 0; begin < glyphs.size();) {
        size_t end = begin;
        while (end < glyphs.size() && glyphs[end].cp != U'\n') ++end;
        std::u32string para;
        for (size_t i = begin; i < end; ++i) para += glyphs[i].cp;
        BidiParagraph bidi = ResolveBidi(para);
        std::string_view last;
        for (size_t i = begin; i < end; ++i) {
            glyphs[i].level = bidi.levels[i - begin];
            std::string_view sc = ScriptOf(glyphs[i].cp);
            if (sc == "Zyyy" || sc == "Zinh") sc = last;
            else last = sc;
            glyphs[i].script = sc;
        }
        std::string_view following;
        for (size_t i = end; i-- > begin;) {
            if (glyphs[i].script.empty()) glyphs[i].script = following.empty() ? "Zyyy" : following;
            else following = glyphs[i].script;
        }
        if (end < glyphs.size()) glyphs[end].level = static_cast<uint8_t>(bidi.level);
        begin = end + 1;
    }
    for (Glyph& g : glyphs)
        if (fonts.IsColor(g.font)) g.script = "Zyyy";
    // Joined Arabic is narrower than its letters standing alone: each word's letters share
    // its shaped width, so lines break where the drawn text ends.
    for (size_t begin = 0; begin < glyphs.size();) {
        const Glyph& first = glyphs[begin];
        size_t end = begin + 1;
        if (first.script == "Arab" && first.cp != U' ' && first.font) {
            while (end < glyphs.size() && glyphs[end].script == "Arab" && glyphs[end].font == first.font &&
                   glyphs[end].level == first.level && glyphs[end].cp != U' ' && glyphs[end].cp != U'\n')
                ++end;
            std::u32string word;
            float alone = 0;
            for (size_t i = begin; i < end; ++i) {
                word += glyphs[i].cp;
                alone += glyphs[i].advance;
            }
            float shaped = static_cast<float>(fonts.ShapedWidth(first.font, EncodeUtf8(word), first.level % 2 == 1, "Arab"));
            if (alone > 0 && shaped > 0)
                for (size_t i = begin; i < end; ++i) glyphs[i].advance *= shaped / alone;
        }
        begin = end;
    }
    return glyphs;
}

// The runs of glyphs [begin, end) of one line: split where the face, level or script
// changes, shaped, and put in visual order.
TextLine LayoutLine(FontLibrary& fonts, const std::vector<Glyph>& g, size_t begin, size_t end, int size, bool bold) {
    TextLine line;
    std::vector<uint8_t> levels;
    for (size_t i = begin; i < end; ++i) {
        const Glyph& c = g[i];
        bool same = !line.runs.empty() && line.runs.back().font == c.font && levels.back() == c.level &&
                    line.runs.back().script == c.script;
        if (!same) {
            TextRun run;
            run.font = c.font;
            run.rightToLeft = c.level % 2 == 1;
            run.script = std::string(c.script);
            run.scale = fonts.ScaleOf(c.font, size, bold);
            run.color = fonts.IsColor(c.font);
            run.begin = c.begin;
            line.runs.push_back(std::move(run));
            levels.push_back(c.level);
        }
        line.runs.back().utf8 += EncodeUtf8(std::u32string_view(&c.cp, 1));
        line.runs.back().end = c.end;
    }
    std::vector<TextRun> visual;
    visual.reserve(line.runs.size());
    float x = 0;
    for (size_t i : VisualOrder(levels)) {
        TextRun& run = line.runs[i];
        run.width = static_cast<float>(fonts.ShapedWidth(run.font, run.utf8, run.rightToLeft, run.script)) * run.scale;
        run.x = x;
        x += run.width;
        visual.push_back(std::move(run));
    }
    line.runs = std::move(visual);
    line.width = x;
    return line;
}

TextLayoutResult LayoutAtSize(FontLibrary& fonts, const Decoded& text, const TextSettings& s, int size, Vec2 box) {
    const std::u32string& cps = text.cps;
    TextLayoutResult out;
    out.fontSize = size;
    if (cps.empty() || !fonts.Primary(size, s.bold)) return out;
    out.lineHeight = static_cast<float>(fonts.LineHeight(size, s.bold));
    out.ascent = static_cast<float>(fonts.Ascent(size, s.bold));

    std::vector<Glyph> glyphs = Classify(fonts, text, size, s.bold);
    for (const LineRange& r : BreakLines(glyphs, s.wrap, box.x)) {
        size_t end = r.end;
        if (!s.wrap) {
            // A line that does not wrap stops where a drawn text would outgrow its bound.
            float w = 0;
            for (size_t i = r.begin; i < end; ++i)
                if ((w += glyphs[i].advance) > kMaxTextPixels) {
                    end = i;
                    break;
                }
        }
        while (end > r.begin && glyphs[end - 1].cp == U' ') --end;
        TextLine line = LayoutLine(fonts, glyphs, r.begin, end, size, s.bold);
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
    }
    out.height = out.lineHeight * static_cast<float>(out.lines.size());

    int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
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

namespace {

Decoded DecodeWithStarts(std::string_view text) {
    Decoded d;
    d.bytes = text.size();
    d.cps.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        d.starts.push_back(i);
        d.cps.push_back(DecodeUtf8At(text, i));
    }
    return d;
}

}  // namespace

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Byte offset where code point `count` of `text` starts (its size when it is shorter).
size_t CodePointOffset(std::string_view text, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        if (n++ == count) return i;
    }
    return text.size();
}

// The layout of `text`, cut with an ellipsis where it would run past the bounds: what is
// drawn stays a texture of at most kMaxTextPixels a side, whatever a save holds.
TextLayoutResult LayoutBounded(FontLibrary& fonts, std::string_view text, const TextSettings& s, int size, Vec2 box) {
    std::string cut;
    const size_t keep = CodePointOffset(text, kMaxTextCodePoints);
    if (keep < text.size()) {
        cut.assign(text.substr(0, keep));
        cut += kEllipsis;
        text = cut;
    }
    Decoded cps = DecodeWithStarts(text);
    TextLayoutResult out = LayoutAtSize(fonts, cps, s, size, box);
    if (out.lineHeight <= 0 || out.height <= kMaxTextPixels) return out;
    // Too many lines: the ones that fit, the last one ending in an ellipsis.
    const size_t lines = std::max<size_t>(1, static_cast<size_t>(kMaxTextPixels / out.lineHeight));
    size_t from = text.size(), end = 0;
    for (const TextRun& run : out.lines[lines - 1].runs) {
        from = std::min(from, run.begin);
        end = std::max(end, run.end);
    }
    // Room for the ellipsis on that line: its last two letters give way.
    for (int letters = 0; letters < 2 && end > from; ++letters) {
        --end;
        while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string shorter(text.substr(0, end));
    shorter += kEllipsis;
    Decoded again = DecodeWithStarts(shorter);
    out = LayoutAtSize(fonts, again, s, size, box);
    if (out.lines.size() > lines) {
        out.lines.resize(lines);
        out.height = out.lineHeight * static_cast<float>(lines);
    }
    return out;
}

}  // namespace

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view text, const TextSettings& s, Vec2 box) {
    int size = std::max(1, s.fontSize);
    TextLayoutResult best = LayoutBounded(fonts, text, s, size, box);
    if (!s.bestFit || best.lines.empty() || Fits(best, box)) return best;
    // Largest size between half and full that fits; the smallest when none does.
    int lo = std::max(1, size / 2), hi = size - 1;
    TextLayoutResult fallback;
    bool haveFallback = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        TextLayoutResult r = LayoutBounded(fonts, text, s, mid, box);
        if (Fits(r, box)) {
            best = std::move(r);
            haveFallback = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (!haveFallback) {
        fallback = LayoutBounded(fonts, text, s, std::max(1, size / 2), box);
        return fallback;
    }
    return best;
}

float CaretX(FontLibrary& fonts, std::string_view text, const TextSettings& s, size_t offset) {
    TextSettings one = s;
    one.alignment = TextAnchor::UpperLeft;
    one.wrap = false;
    one.bestFit = false;
    TextLayoutResult laid = LayoutText(fonts, text, one, {1e6f, 1e6f});
    offset = std::min(offset, text.size());
    const TextLine* line = laid.lines.empty() ? nullptr : &laid.lines.front();
    // The caret goes with the character after it; at the text's end, with the one before.
    const TextRun* in = nullptr;
    const TextRun* endsHere = nullptr;
    size_t laidEnd = 0;
    if (line)
        for (const TextRun& run : line->runs) {
            if (offset >= run.begin && offset < run.end) in = &run;
            if (offset == run.end) endsHere = &run;
            laidEnd = std::max(laidEnd, run.end);
        }
    auto before = [&](const TextRun& run) {
        std::string part(text.substr(run.begin, offset - run.begin));
        return static_cast<float>(fonts.ShapedWidth(run.font, part, run.rightToLeft, run.script)) * run.scale;
    };
    if (in) return in->rightToLeft ? in->x + in->width - before(*in) : in->x + before(*in);
    if (endsHere) return endsHere->rightToLeft ? endsHere->x : endsHere->x + endsHere->width;
    // Past the laid-out characters: the spaces a line end drops, beyond the line's end in
    // its paragraph's direction.
    size_t firstLine = text.find('\n');
    BidiParagraph para = ResolveBidi(DecodeUtf8(text.substr(0, firstLine)));
    float spaces = 0;
    TTF_Font* primary = fonts.Primary(std::max(1, s.fontSize), s.bold);
    for (size_t i = laidEnd; i < offset; ++i)
        if (text[i] == ' ' || text[i] == '\t') spaces += fonts.AdvanceIn(primary, U' ', std::max(1, s.fontSize), s.bold);
    float width = line ? line->width : 0.f;
    return para.level % 2 ? -spaces : width + spaces;
}

}  // namespace engine
