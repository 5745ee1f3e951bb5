/*
 * Holds one process-wide window pointer, null until set and never destroyed here.
 */
#include "platform/GameWindow.h"

namespace platform {

namespace {
SDL_Window* g_window = nullptr;
}

SDL_Window* GameWindow() { return g_window; }
void SetGameWindow(SDL_Window* window) { g_window = window; }

}  // namespace platform
