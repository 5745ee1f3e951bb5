#pragma once
// Colour codes of saved characters: "#RRGGBB" (or "#RRGGBBAA") as the platform's HTML parser reads them.
#include <optional>
#include <string_view>

#include "engine/base/Math.h"

// The colour of `code`, or nothing when it is not a "#"-prefixed hex colour.
std::optional<engine::Color> ParseHtmlColor(std::string_view code);
