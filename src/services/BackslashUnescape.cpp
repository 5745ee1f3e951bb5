#include "services/BackslashUnescape.h"

#include <cstdint>
#include <optional>

#include "engine/base/Utf8.h"

namespace {

// Does not limit the length; the callers pass 2 or 4 digits, which fit in 32 bits. "1F" gives 1,
// then 1 * 16 + 15 = 31.
std::optional<uint32_t> Hex(std::string_view s) {
    uint32_t v = 0;
    for (char c : s) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
        else return std::nullopt;
    }
    return v;
}

// The \uXXXX at `i` (pointing at the backslash), or nullopt.
std::optional<uint32_t> UnitAt(std::string_view s, size_t i) {
    // The length test comes first and keeps the reads after it in range.
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return std::nullopt;
    return Hex(s.substr(i + 2, 4));
}

}  // namespace

std::string UnescapeBackslashes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'e': out += '\x1b'; break;
            // Takes one digit only: \012 gives a NUL byte followed by "12".
            case '0': out += '\0'; break;
            case 'x': {
                auto v = i + 2 < s.size() ? Hex(s.substr(i + 1, 2)) : std::nullopt;
                if (!v) {
                    out += c;
                    break;
                }
                // The value is a code point, not a raw byte: \xE9 becomes the two bytes C3 A9.
                engine::AppendUtf8(out, static_cast<char32_t>(*v));
                i += 2;
                break;
            }
            case 'u': {
                auto hi = UnitAt(s, i - 1);
                if (!hi) {
                    out += c;
                    break;
                }
                // Stops on the last digit, because the loop's ++i takes the final step.
                i += 4;
                uint32_t cp = *hi;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    auto lo = UnitAt(s, i + 1);
                    if (lo && *lo >= 0xDC00 && *lo <= 0xDFFF) {
                        // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                        i += 6;
                    }
                }
                engine::AppendUtf8(out, static_cast<char32_t>(cp));
                break;
            }
            // Also handles the doubled backslash, which yields a single one.
            default: out += c; break;
        }
    }
    return out;
}
