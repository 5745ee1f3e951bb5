/*
 * Turns locale names, command-line text and system settings into integer language codes.
 * FromArgument and FromSystem hand names to FromLocale, while a numeric argument is taken as the
 * code itself. FromLocale cuts a name into lower-case subtags, settles Chinese by script or region
 * and looks up other languages by the first subtag alone. Unknown names give kUnknown, not an
 * error.
 */
#include "data/LanguageCode.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace language_code {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// ISO 639 language → platform code (Chinese is handled apart, by script and region).
const std::unordered_map<std::string, int>& Languages() {
    static const std::unordered_map<std::string, int> map = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},
        {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
        {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22},
        {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28},
        {"ro", 29}, {"ru", 30}, {"sh", 31}, {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sk", 32}, {"sl", 33},
        {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    return map;
}

// The first deciding subtag wins, so a script written before the region outranks it: "zh-Hans-HK"
// is simplified although "hk" alone would mean traditional.
int ChineseCode(const std::vector<std::string>& subtags) {
    for (const auto& t : subtags) {
        if (t == "hans" || t == "cn" || t == "sg") return kChineseSimplified;
        if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return kChineseTraditional;
    }
    return kChinese;
}

}  // namespace

int FromLocale(std::string_view locale) {
    // Drop the encoding and modifier: "en_US.UTF-8@euro" → "en_US".
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::vector<std::string> subtags;
    size_t start = 0;
    // The <= lets empty text yield one empty subtag, which ends as kUnknown below. The loop stops
    // because start moves one past the size after the last subtag.
    while (start <= locale.size()) {
        size_t end = locale.find_first_of("_-", start);
        if (end == std::string_view::npos) end = locale.size();
        subtags.push_back(Lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    if (subtags.empty() || subtags[0].empty()) return kUnknown;
    const std::string& lang = subtags[0];
    if (lang == "zh") return ChineseCode(subtags);
    auto it = Languages().find(lang);
    return it == Languages().end() ? kUnknown : it->second;
}

std::optional<int> FromArgument(std::string_view value) {
    if (value.empty()) return std::nullopt;
    int code = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
    // Text that is a number to its end is never retried as a name: "42" is accepted, while "43"
    // and "-1" give nullopt. For "pt" parsing stops at the first letter, so it goes on to
    // FromLocale.
    if (p == value.data() + value.size()) {
        if (ec != std::errc() || code < 0 || code >= kCount) return std::nullopt;
        return code;
    }
    return FromLocale(value);
}

int FromSystem() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset. The first non-empty one decides, even when its
        // language turns out to be unknown.
        if (!v || !*v) continue;
        std::string_view s(v);
        if (s == "C" || s == "POSIX" || s.substr(0, 2) == "C.") break;  // no language chosen
        return FromLocale(s);
    }
    int code = kUnknown;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            std::string name = locales[0].language;
            if (locales[0].country) name += std::string("_") + locales[0].country;
            code = FromLocale(name);
        }
        // SDL hands over the list as one allocation for the caller to free; the strings were
        // copied into name before this.
        SDL_free(locales);
    }
    return code;
}

bool UsesChineseLayout(int code) {
    return code == kChinese || code == kChineseSimplified || code == kChineseTraditional;
}

}  // namespace language_code
