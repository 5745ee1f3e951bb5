#pragma once
// The desktop's embedded web view on WebKitGTK: a borderless window laid over the game
// window's web area (on X11: placed there and kept above the game; elsewhere its own window).
// GTK runs on the game's main loop: Pump dispatches the GLib main context once per frame.
//
// WebKitGTK, GTK and what they pull in are a large share of the program's memory, so the
// view lives in a module ("atelier_webview.so") loaded the first time a page opens: beside
// the program, else in the installed library folder (../lib/atelier from the program's).
#include <memory>
#include <string>
#include <vector>

#include "platform/IWebView.h"

struct SDL_Window;

namespace platform {

// A view over `window` (nullptr: frames are screen coordinates); nullptr with `whyNot` set
// when WebKitGTK cannot run here (no module or a broken one, no display GTK can open, or a
// build without it).
std::unique_ptr<IWebView> CreateWebKitWebView(SDL_Window* window, std::string& whyNot);
// The same with the module looked for in `dirs`, in order (the first that has one is used).
std::unique_ptr<IWebView> CreateWebKitWebViewFrom(const std::vector<std::string>& dirs, SDL_Window* window,
                                                  std::string& whyNot);
// Where CreateWebKitWebView looks: the program's folder, then the installed library folder.
std::vector<std::string> WebViewModuleDirs();

// The module's one entry point: a new view (the caller owns it) or nullptr with `whyNot`.
using WebViewModuleEntry = IWebView* (*)(SDL_Window* window, std::string* whyNot);
inline constexpr const char* kWebViewModuleFile = "atelier_webview.so";
inline constexpr const char* kWebViewModuleEntry = "atelier_web_view_new";

}  // namespace platform
