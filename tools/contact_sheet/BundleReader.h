#pragma once
// Reads pictures out of the built bundles and tables without the engine.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sheet {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The picture `picture` of bundle `bundle` ("item/1203") as an RGBA surface, or null (logged).
Surface LoadPicture(const std::filesystem::path& assets, const std::string& bundle, const std::string& picture);

// The records of a line-per-record table "Table/<name>"; empty (logged) when it is missing.
std::vector<nlohmann::json> LoadTable(const std::filesystem::path& assets, const std::string& name);

}  // namespace sheet
