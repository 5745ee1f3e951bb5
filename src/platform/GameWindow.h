#pragma once
// The game's window, for platform views laid over it (nullptr in headless runs).
struct SDL_Window;

namespace platform {

SDL_Window* GameWindow();
void SetGameWindow(SDL_Window* window);

}  // namespace platform
