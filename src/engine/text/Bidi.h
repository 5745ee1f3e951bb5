#pragma once
// Direction of mixed left-to-right and right-to-left text (Hebrew, Arabic) after the Unicode
// bidirectional algorithm, by FriBidi: strong letters, numbers, brackets, directional marks
// and explicit embeddings and isolates all count.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Embedding level of every code point of one paragraph (no newlines in it): even levels
// run left to right, odd levels right to left. The paragraph's own level is the first
// strong letter's direction outside isolates (0 when it has none).
struct BidiParagraph {
    int level = 0;
    std::vector<uint8_t> levels;
};
BidiParagraph ResolveBidi(std::u32string_view paragraph);

// Visual order of the items of one line, given their levels in logical order: the
// highest levels reversed first, down to the lowest odd level.
std::vector<size_t> VisualOrder(const std::vector<uint8_t>& levels);

}  // namespace engine
