#pragma once
// Reading view-template values: vectors, colours, anchors and enums from JSON, throwing
// std::runtime_error with the offending key so the loader can name file and node.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
#include "engine/scene/Graphic.h"

namespace engine::view {

// [x, y] (a single number gives x = y when `allowScalar`).
Vec2 ToVec2(const nlohmann::json& v, std::string_view key, bool allowScalar = false);
// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
Color ToColor(const nlohmann::json& v, std::string_view key);
// Anchor box for a shorthand ("stretch", "topLeft", ...); false when unknown.
bool AnchorShorthand(std::string_view name, Vec2& min, Vec2& max);
// TextAnchor by name ("MiddleCenter", ... or "left", "center", "right").
TextAnchor ToTextAnchor(const nlohmann::json& v, std::string_view key);

// Whether the number `v` fits T as it stands (integers: within the range; floating point:
// finite and within the range).
template <class T>
bool InRange(const nlohmann::json& v) {
    using L = std::numeric_limits<T>;
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return false;
        if constexpr (std::is_integral_v<T>) {
            // Strictly inside: the bounds as doubles may round outwards.
            return d > static_cast<double>(L::min()) - 1.0 && d < static_cast<double>(L::max()) + 1.0;
        } else {
            return d >= -static_cast<double>(L::max()) && d <= static_cast<double>(L::max());
        }
    }
    if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max());
        const std::int64_t i = v.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) return i >= static_cast<std::int64_t>(L::min()) && i <= static_cast<std::int64_t>(L::max());
        else return i >= 0 && static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(L::max());
    }
    return true;
}

// props[key] converted, or `fallback` when absent. A number the type cannot hold (5e129
// as an int, 1e300 as a float, NaN) is refused like a wrong type: converting it is undefined.
template <class T>
T Get(const nlohmann::json& props, const char* key, T fallback) {
    auto it = props.find(key);
    if (it == props.end()) return fallback;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (it->is_number() && !InRange<T>(*it))
            throw std::runtime_error(std::string("'") + key + "' is out of range");
    }
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(std::string("'") + key + "' has the wrong type");
    }
}

}  // namespace engine::view
