#pragma once
// What the benchmarks set up alike: the build's assets, a temporary folder (the tests' own), a world on them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "engine/scene/World.h"
#include "support/temp_dir.h"

namespace bench {

// The build's assets folder sits beside bench/; ATELIER_ASSETS overrides it.
inline std::string AssetsDir() {
    if (const char* env = std::getenv("ATELIER_ASSETS")) return env;
    char* base = SDL_GetBasePath();
    std::string dir = base ? std::string(base) + "../assets" : "assets";
    SDL_free(base);
    return dir;
}

// A folder under /tmp, removed with everything in it when it goes.
using TempDir = ::TempDir;

// A phone-sized world on the build's assets at a fixed seed, so that runs repeat.
inline engine::WorldOptions Options(uint64_t seed = 7) { return engine::WorldOptions{{1080, 1920}, AssetsDir(), seed}; }

}  // namespace bench
