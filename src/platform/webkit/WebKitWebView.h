#pragma once
// The desktop's embedded web view on WebKitGTK: a borderless window laid over the game
// window's web area (on X11: placed there and kept above the game; elsewhere its own window).
// GTK runs on the game's main loop: Pump dispatches the GLib main context once per frame.
#include <memory>
#include <string>

#include "platform/IWebView.h"

struct SDL_Window;

namespace platform {

// A view over `window` (nullptr: frames are screen coordinates); nullptr with `whyNot` set
// when WebKitGTK cannot run here (no display GTK can open, or a build without it).
std::unique_ptr<IWebView> CreateWebKitWebView(SDL_Window* window, std::string& whyNot);

}  // namespace platform
