#include "engine/text/Bidi.h"

#include <algorithm>
#include <numeric>

#include "engine/text/Scripts.h"

namespace engine {

BidiClass BidiClassOf(char32_t c) {
    using B = BidiClass;
    if (c >= U'0' && c <= U'9') return B::EN;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return B::L;
    if (c == U' ' || c == U'\t' || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x3000) return B::WS;
    if (c == U'+' || c == U'-' || c == 0x207A || c == 0x207B || c == 0x2212 || c == 0xFF0B || c == 0xFF0D) return B::ES;
    if ((c >= U'#' && c <= U'%') || (c >= 0xA2 && c <= 0xA5) || c == 0xB0 || c == 0xB1 || c == 0x66A ||
        (c >= 0x2030 && c <= 0x2034) || (c >= 0x20A0 && c <= 0x20CF))
        return B::ET;
    if (c == U',' || c == U'.' || c == U'/' || c == U':' || c == 0xA0 || c == 0x60C || c == 0x202F || c == 0x2044 ||
        c == 0xFF0C || c == 0xFF0E || c == 0xFF0F || c == 0xFF1A)
        return B::CS;
    if (c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0x6F0 && c <= 0x6F9) || (c >= 0x2070 && c <= 0x2079) ||
        (c >= 0x2080 && c <= 0x2089) || (c >= 0xFF10 && c <= 0xFF19))
        return B::EN;
    if ((c >= 0x600 && c <= 0x605) || (c >= 0x660 && c <= 0x669) || c == 0x66B || c == 0x66C) return B::AN;
    if (JoinsPrevious(c)) return B::NSM;
    if ((c >= 0x590 && c <= 0x5FF) || (c >= 0x7C0 && c <= 0x85F) || (c >= 0xFB1D && c <= 0xFB4F) ||
        (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EDFF))
        return B::R;
    if ((c >= 0x600 && c <= 0x7BF) || (c >= 0x860 && c <= 0x8FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x1EE00 && c <= 0x1EEFF))
        return B::AL;
    // Punctuation and symbols of every block, emoji included, are neutral.
    if (c < 0x80 || (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2BFF) ||
        (c >= 0x3001 && c <= 0x3004) || (c >= 0x3008 && c <= 0x3020) || (c >= 0xFE10 && c <= 0xFE6F) ||
        (c >= 0xFF01 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) ||
        c == 0xFFFD || (c >= 0x1F000 && c <= 0x1FAFF))
        return B::ON;
    return B::L;
}

BidiParagraph ResolveBidi(std::u32string_view text) {
    using B = BidiClass;
    BidiParagraph out;
    const size_t n = text.size();
    std::vector<B> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = BidiClassOf(text[i]);

    // The paragraph's direction: its first strong letter.
    for (B c : t)
        if (c == B::L || c == B::R || c == B::AL) {
            out.level = c == B::L ? 0 : 1;
            break;
        }
    const B edge = out.level ? B::R : B::L;  // what lies before and after the paragraph

    // Weak types. A mark takes the type of what it sits on; numbers after Arabic letters
    // are Arabic numbers; Arabic letters are right to left.
    B lastStrong = edge;
    for (size_t i = 0; i < n; ++i) {
        if (t[i] == B::NSM) t[i] = i ? t[i - 1] : edge;
        if (t[i] == B::L || t[i] == B::R || t[i] == B::AL) lastStrong = t[i];
        if (t[i] == B::EN && lastStrong == B::AL) t[i] = B::AN;
    }
    for (auto& c : t)
        if (c == B::AL) c = B::R;
    // One separator between two numbers of a kind joins them ("1,000", "2+2").
    for (size_t i = 1; i + 1 < n; ++i) {
        if (t[i - 1] == B::EN && t[i + 1] == B::EN && (t[i] == B::ES || t[i] == B::CS)) t[i] = B::EN;
        else if (t[i - 1] == B::AN && t[i + 1] == B::AN && t[i] == B::CS) t[i] = B::AN;
    }
    // Currency and percent signs next to a number belong to it.
    for (size_t i = 0; i < n; ++i) {
        if (t[i] != B::ET) continue;
        size_t j = i;
        while (j < n && t[j] == B::ET) ++j;
        bool number = (i > 0 && t[i - 1] == B::EN) || (j < n && t[j] == B::EN);
        for (size_t k = i; k < j; ++k) t[k] = number ? B::EN : B::ON;
        i = j - 1;
    }
    for (auto& c : t)
        if (c == B::ES || c == B::ET || c == B::CS) c = B::ON;
    // Numbers after left-to-right letters are plain left-to-right text.
    lastStrong = edge;
    for (auto& c : t) {
        if (c == B::L || c == B::R) lastStrong = c;
        if (c == B::EN && lastStrong == B::L) c = B::L;
    }

    // Neutrals take the direction of the text on both sides when it agrees (numbers count
    // as right to left), else the paragraph's.
    auto strongOf = [](B c) { return c == B::L ? B::L : B::R; };
    for (size_t i = 0; i < n; ++i) {
        if (t[i] != B::WS && t[i] != B::ON) continue;
        size_t j = i;
        while (j < n && (t[j] == B::WS || t[j] == B::ON)) ++j;
        B before = i ? strongOf(t[i - 1]) : edge;
        B after = j < n ? strongOf(t[j]) : edge;
        B resolved = before == after ? before : edge;
        for (size_t k = i; k < j; ++k) t[k] = resolved;
        i = j - 1;
    }

    out.levels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        int level = out.level;
        if (level % 2 == 0) level += t[i] == B::R ? 1 : (t[i] == B::EN || t[i] == B::AN) ? 2 : 0;
        else level += (t[i] == B::L || t[i] == B::EN || t[i] == B::AN) ? 1 : 0;
        out.levels[i] = static_cast<uint8_t>(level);
    }
    return out;
}

std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels) {
    std::vector<size_t> order(levels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (levels.empty()) return order;
    uint8_t highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = *std::min_element(levels.begin(), levels.end()) | 1;
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace engine
