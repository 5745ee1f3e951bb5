// Conversions from view-template JSON values.
#include "engine/views/ViewJson.h"

#include <array>
#include <stdexcept>
#include <string>

namespace engine::view {

namespace {
// Being noreturn lets ToColor and ToTextAnchor end in a call to it without a return value. The key
// goes first, giving messages such as 'color' must be a colour.
[[noreturn]] void Fail(std::string_view key, std::string_view what) {
    throw std::runtime_error("'" + std::string(key) + "' " + std::string(what));
}

// Accepts both letter cases and returns -1 for anything else, which no valid digit yields, so
// callers can test for a negative result.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Vec2 ToVec2(const nlohmann::json& v, std::string_view key, bool allowScalar) {
    if (allowScalar && v.is_number()) return {v.get<float>(), v.get<float>()};
    // The tests short-circuit, so the elements are indexed only once the value is known to be an
    // array of two.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(key, "must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color ToColor(const nlohmann::json& v, std::string_view key) {
    if (v.is_string()) {
        auto s = v.get<std::string>();
        // Only lengths 7 and 9 pass, so the digits after '#' always form whole pairs.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(key, "must be #RRGGBB or #RRGGBBAA");
        // Alpha starts at 255, so the six-digit form is opaque.
        std::array<int, 4> b{0, 0, 0, 255};
        // Pass i reads the characters at 1 + 2i and 2 + 2i. "#FF8000" takes three passes and gives
        // 255, 8 * 16 + 0 = 128 and 0, with alpha left at 255.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) Fail(key, "has a bad hex digit");
            b[i] = hi * 16 + lo;
        }
        return Color::Bytes(uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2]), uint8_t(b[3]));
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // A three-element array leaves the fourth entry, alpha, at 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) Fail(key, "must hold numbers");
            c[i] = v[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    Fail(key, "must be a colour");
}

// Matching is exact and case-sensitive. An unknown name leaves min and max untouched.
bool AnchorShorthand(std::string_view name, Vec2& min, Vec2& max) {
    struct Entry {
        std::string_view name;
        Vec2 min, max;
    };
    // Point names have equal min and max; the stretch names span at least one axis. In y, 0 is the
    // bottom and 1 the top.
    static constexpr Entry kTable[] = {
        {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},   {"top", {0.5f, 1}, {0.5f, 1}},
        {"bottom", {0.5f, 0}, {0.5f, 0}},         {"left", {0, 0.5f}, {0, 0.5f}},
        {"right", {1, 0.5f}, {1, 0.5f}},          {"topLeft", {0, 1}, {0, 1}},
        {"topRight", {1, 1}, {1, 1}},             {"bottomLeft", {0, 0}, {0, 0}},
        {"bottomRight", {1, 0}, {1, 0}},          {"stretch", {0, 0}, {1, 1}},
        {"stretchTop", {0, 1}, {1, 1}},           {"stretchBottom", {0, 0}, {1, 0}},
        {"stretchMiddle", {0, 0.5f}, {1, 0.5f}},  {"stretchLeft", {0, 0}, {0, 1}},
        {"stretchRight", {1, 0}, {1, 1}},         {"stretchCenter", {0.5f, 0}, {0.5f, 1}},
    };
    for (auto& e : kTable)
        if (e.name == name) {
            min = e.min;
            max = e.max;
            return true;
        }
    return false;
}

TextAnchor ToTextAnchor(const nlohmann::json& v, std::string_view key) {
    // The short lowercase names select the middle row, so "left" equals "MiddleLeft".
    static constexpr std::pair<std::string_view, TextAnchor> kNames[] = {
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},   {"left", TextAnchor::MiddleLeft},
        {"center", TextAnchor::MiddleCenter},     {"right", TextAnchor::MiddleRight},
    };
    if (v.is_string())
        for (auto& [n, a] : kNames)
            if (n == v.get<std::string>()) return a;
    // Reached both for an unknown name and for a value that is not a string.
    Fail(key, "is not an alignment name");
}

}  // namespace engine::view
