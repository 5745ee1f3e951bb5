#pragma once
// Screenshots and captured pictures as PNG files.
#include <string>

struct SDL_Surface;

namespace engine {

// Which encoder. Fast is what the game uses (pictures are taken mid-game): libdeflate at
// level 2 behind the engine's own chunks; LibpngDefaults stays for comparison in the benchmarks.
enum class PngSpeed { Fast, LibpngDefaults };

// Writes `surface` (any pixel format) as a PNG, RGBA or RGB (RGB also when every pixel is
// opaque: it reads back the same). The file appears whole or not
// at all: it is written under a temporary name and renamed. False and a log line on error.
// Safe to call off the main loop: it only reads the surface.
bool WritePng(const std::string& path, SDL_Surface* surface, bool withAlpha = true, PngSpeed speed = PngSpeed::Fast);

}  // namespace engine
