#pragma once
// Reading view-template values: vectors, colours, anchors and enums from JSON, throwing
// std::runtime_error with the offending key so the loader can name file and node.
#include <stdexcept>
#include <string>
#include <string_view>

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

// props[key] converted, or `fallback` when absent.
template <class T>
T Get(const nlohmann::json& props, const char* key, T fallback) {
    auto it = props.find(key);
    if (it == props.end()) return fallback;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(std::string("'") + key + "' has the wrong type");
    }
}

}  // namespace engine::view
