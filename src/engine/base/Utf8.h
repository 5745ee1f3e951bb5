#pragma once
// UTF-8 read and written in one place: text layout, text fields and escaped texts share it.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at byte `i` of `text`, and `i` moved past it. A malformed
// sequence (a bad lead or continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a cut end) reads as U+FFFD and moves `i` on by one byte.
char32_t DecodeUtf8At(std::string_view text, size_t& i);
// Code points of a UTF-8 string; each malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Index just past the sequence starting at byte `i`, as a text field steps over it: the
// lead byte says how long it is, and a malformed sequence ends at the first byte that is
// not a continuation.
size_t Utf8SequenceEnd(std::string_view text, size_t i);

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// The UTF-8 form of code points.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
