/*
 * Wraps FriBidi in two steps: ResolveBidi gives each code point of a paragraph a level, and
 * VisualOrder turns the levels of a line's items into drawing order. Neither keeps state, and both
 * fall back to logical order when FriBidi fails.
 */
#include "engine/text/Bidi.h"

#include <numeric>

#include <fribidi.h>

namespace engine {

BidiParagraph ResolveBidi(std::u32string_view text) {
    BidiParagraph out;
    if (text.empty()) return out;
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    // Reads the types filled in just above, so the two calls cannot swap.
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;  // the first strong letter decides
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
        out.levels.assign(text.size(), 0);  // out of memory: plain left-to-right text
        return out;
    }
    // The call above replaced the neutral direction with the resolved one; text without strong
    // letters ends as 0.
    out.level = FRIBIDI_IS_RTL(direction) ? 1 : 0;
    out.levels.assign(levels.begin(), levels.end());
    return out;
}

std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels) {
    std::vector<size_t> order(levels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (levels.empty()) return order;
    // The items are runs, not characters: no trailing white space to reset, no marks to move.
    const auto n = static_cast<FriBidiStrIndex>(levels.size());
    std::vector<FriBidiCharType> types(levels.size(), FRIBIDI_TYPE_ON);
    std::vector<FriBidiLevel> lv(levels.begin(), levels.end());
    std::vector<FriBidiStrIndex> map(levels.size());
    std::iota(map.begin(), map.end(), FriBidiStrIndex{0});
    // Permutes the identity map in place: levels {1, 2, 2} give 0,2,1 after reversing level 2,
    // then 1,2,0 after level 1. Entry i is the logical index drawn at place i.
    if (fribidi_reorder_line(0, types.data(), n, 0, FRIBIDI_PAR_LTR, lv.data(), nullptr, map.data()) == 0) return order;
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<size_t>(map[i]);
    return order;
}

}  // namespace engine
