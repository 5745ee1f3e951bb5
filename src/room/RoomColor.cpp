/*
 * Turns a hex colour code into an engine colour, giving up on the whole code at the first
 * character that isn't a hex digit.
 */
#include "room/RoomColor.h"

#include <cctype>

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view code) {
    if (code.empty() || code[0] != '#') return std::nullopt;
    code.remove_prefix(1);
    if (code.size() != 6 && code.size() != 8) return std::nullopt;
    // Alpha starts opaque and only an eight-digit code overwrites it: "#FF8000" gives 255, 128, 0,
    // 255.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < code.size(); i += 2) {
        int hi = HexDigit(code[i]), lo = HexDigit(code[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return engine::Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}
