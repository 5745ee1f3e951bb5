#pragma once
// Text resources shipped with the game, addressed by path without extension
// ("Table/deploy_dressup", "Data/commune"): <assets>/resources/<path>.txt or .json.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's contents, or nullopt when the resource does not exist.
std::optional<std::string> LoadTextResource(const std::string& assetsDir, std::string_view path);

}  // namespace engine
