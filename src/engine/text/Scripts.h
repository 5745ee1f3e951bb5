#pragma once
// What a code point needs from shaping: its writing system (as an ISO 15924 tag, the form
// the shaper takes), whether it is drawn as a colour emoji, and whether it belongs to the
// character before it (marks, joiners, variation selectors), so a run never splits there.
#include <string_view>

namespace engine {

// The four-letter script tag of `c` ("Latn", "Arab", "Hebr", "Hani", …); "Zyyy" (common)
// for spaces, digits, punctuation, symbols and emoji, "Zinh" for marks that take the
// script of their base.
std::string_view ScriptOf(char32_t c);
// Whether `c` shows as a colour emoji by default (without a variation selector).
bool IsEmojiPresentation(char32_t c);
// Whether `c` attaches to the character before it and must stay in its run: combining
// marks, zero-width joiners, variation selectors, emoji skin-tone modifiers and tags.
bool JoinsPrevious(char32_t c);

inline constexpr char32_t kZeroWidthJoiner = 0x200D;
inline constexpr char32_t kEmojiSelector = 0xFE0F;  // asks for emoji presentation
inline constexpr char32_t kTextSelector = 0xFE0E;   // asks for text presentation

}  // namespace engine
