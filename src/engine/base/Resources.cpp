/*
 * Tries the .txt file before the .json one, so .txt wins when both exist, and reads in binary mode
 * to keep bytes unchanged.
 */
#include "engine/base/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> LoadTextResource(const std::string& assetsDir, std::string_view path) {
    for (const char* ext : {".txt", ".json"}) {
        std::ifstream in(assetsDir + "/resources/" + std::string(path) + ext, std::ios::binary);
        if (!in) continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return std::nullopt;
}

}  // namespace engine
