/*
 * Joins the game to the script object of the page around it. Calls outward go through small
 * JavaScript stubs that do nothing when that object is absent, so the game also runs in a bare
 * page. The one call inward, atelier_set_focus, reaches whatever handler SetFocusHandler stored
 * last.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <spdlog/spdlog.h>

namespace platform::web {

namespace {
// Built on first use, so it exists whichever side comes first; until a handler is set it holds an
// empty function.
std::function<void(bool)>& FocusHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

// clang-format off
EM_JS(void, js_start_page, (const char* dir), {
    Module.atelierPage && Module.atelierPage.start(UTF8ToString(dir));
});
EM_JS(void, js_after_frame, (), {
    Module.atelierPage && Module.atelierPage.afterFrame();
});
EM_JS(void, js_game_ready, (), {
    Module.atelierPage && Module.atelierPage.ready();
});
EM_JS(void, js_show_fatal, (const char* text), {
    Module.atelierPage && Module.atelierPage.fatal(UTF8ToString(text));
});
// Without the page object the answer is 0, so frames are not held.
EM_JS(int, js_holding, (), { return Module.atelierPage && Module.atelierPage.holding() ? 1 : 0; });
EM_JS(int, js_page_width, (), { return Math.round(window.innerWidth); });
EM_JS(int, js_page_height, (), { return Math.round(window.innerHeight); });
// clang-format on

void PageSize(int& width, int& height) {
    width = js_page_width();
    height = js_page_height();
}

void StartPage(const std::string& dataDir) { js_start_page(dataDir.c_str()); }

void AfterFrame() { js_after_frame(); }

bool HoldingFrames() { return js_holding() != 0; }

void SetFocusHandler(std::function<void(bool)> handler) { FocusHandler() = std::move(handler); }

void GameReady() { js_game_ready(); }

void ShowFatal(const std::string& message) {
    // Logged first, so the message is recorded even where no page object can show it.
    spdlog::error("{}", message);
    js_show_fatal(message.c_str());
}

}  // namespace platform::web

// The page calls this when the game should act as a phone app going to or coming back from
// the background.
extern "C" EMSCRIPTEN_KEEPALIVE void atelier_set_focus(int focus) {
    auto& handler = platform::web::FocusHandler();
    // A focus change that arrives before a handler is set is dropped, not kept for later.
    if (handler) handler(focus != 0);
}
