#pragma once
// Screenshots and captured pictures as PNG files.
#include <string>

struct SDL_Surface;

namespace engine {

// Writes `surface` (any pixel format) as a PNG, RGBA or RGB. The file appears whole or not
// at all: it is written under a temporary name and renamed. False and a log line on error.
bool WritePng(const std::string& path, SDL_Surface* surface, bool withAlpha = true);

}  // namespace engine
