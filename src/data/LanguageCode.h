#pragma once
// The platform's 43 system language codes and how locale names map onto them.
#include <optional>
#include <string>
#include <string_view>

namespace language_code {

constexpr int kChinese = 6;
constexpr int kEnglish = 10;
constexpr int kChineseSimplified = 40;
constexpr int kChineseTraditional = 41;
constexpr int kUnknown = 42;
constexpr int kCount = 43;

// Code of a locale name such as "zh_CN", "zh-Hant-TW", "en_US.UTF-8" or "pt"; 42 when unknown.
int FromLocale(std::string_view locale);
// A --lang value: a code 0..42 in decimal or a locale name; nullopt for an out-of-range number or empty text.
std::optional<int> FromArgument(std::string_view value);
// The code of the system's locale (LC_ALL, LC_MESSAGES, LANG, then SDL's preferred locales).
int FromSystem();
// Whether screens with two layouts show the Chinese one for `code`.
bool UsesChineseLayout(int code);

}  // namespace language_code
