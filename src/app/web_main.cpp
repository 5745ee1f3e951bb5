// Atelier in a browser: the page (web/shell.js) has mounted the saved data dir and holds the
// one-game-per-profile lock before this runs; the browser owns the main loop.
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>
#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "app/AppOptions.h"
#include "app/Drivers.h"
#include "app/GameScene.h"
#include "app/ScriptRunner.h"
#include "core/Tools.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SceneDump.h"
#include "engine/scene/World.h"
#include "platform/LineFileSink.h"
#include "platform/web/WebGameLinks.h"
#include "platform/web/WebPage.h"

namespace {

struct Game {
    app::AppOptions options;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<app::WindowHost> host;
    std::shared_ptr<platform::web::WebGameLinks> links;
    std::string reply;  // the last answer handed to the page (valid until the next call)
};
Game* g_game = nullptr;

void SetUpLogging(const app::AppOptions& o) {
    std::vector<spdlog::sink_ptr> sinks;
    // The browser's console: information as log lines, warnings and errors as such.
    sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_st>());
    try {
        sinks.push_back(std::make_shared<platform::LineFileSink>(o.dataDir + "/atelier.log"));
    } catch (const std::exception& e) {
        std::fprintf(stdout, "game log unavailable: %s\n", e.what());
    }
    auto logger = std::make_shared<spdlog::logger>("atelier", sinks.begin(), sinks.end());
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

void Tick() {
    if (!g_game || !g_game->host) return;
    if (platform::web::HoldingFrames()) return;
    g_game->links->Poll();
    g_game->host->InteractiveFrame();
    platform::web::AfterFrame();
}

}  // namespace

extern "C" {

// atelier.run(text): automation lines in fixed steps, as --script runs them.
EMSCRIPTEN_KEEPALIVE const char* atelier_run(const char* text) {
    nlohmann::json out;
    if (!g_game || !g_game->host) {
        out = {{"ok", false}, {"line", 0}, {"error", "the game is not running"}};
    } else {
        std::string source = text ? text : "";
        if (source.size() > app::kMaxScriptBytes) {
            out = {{"ok", false}, {"line", 0}, {"error", "script too large"}};
        } else {
            app::ScriptRunner runner(*g_game->host);
            bool ok = runner.Run(app::ParseScript(source));
            out = {{"ok", ok}, {"line", runner.FailedLine()}, {"error", ok ? "" : runner.Error()}};
        }
        platform::web::AfterFrame();
    }
    g_game->reply = out.dump();
    return g_game->reply.c_str();
}

// The page's size changed (rotation, a resized window): the game's screen follows it.
EMSCRIPTEN_KEEPALIVE void atelier_resize(int width, int height) {
    if (!g_game || !g_game->host || width < 1 || height < 1) return;
    std::string error;
    if (!g_game->host->Resize(width, height, error)) spdlog::warn("resize: {}", error);
}

// atelier.dump(): the scene as the script command `dump` writes it.
EMSCRIPTEN_KEEPALIVE const char* atelier_dump() {
    if (!g_game || !g_game->world) return "null";
    g_game->reply = engine::DumpScene(*g_game->world).dump(1);
    return g_game->reply.c_str();
}

}  // extern "C"

int main() {
    static Game game;
    g_game = &game;
    app::AppOptions& o = game.options;
    o.dataDir = platform::web::kDataDir;
    o.picturesDir = std::string(platform::web::kDataDir) + "/pictures/";
    o.assetsDir = platform::web::kAssetsDir;
    app::ResolveDefaultPaths(o);
    SetUpLogging(o);
    platform::web::StartPage(o.dataDir);

    int pageW = 0, pageH = 0;
    platform::web::PageSize(pageW, pageH);
    auto window = app::TryOpenWindow(o);
    if (window && window->Window() && pageW > 0 && pageH > 0) SDL_SetWindowSize(window->Window(), pageW, pageH);
    if (!window) {
        platform::web::ShowFatal("This browser cannot show the game (no canvas renderer).");
        return 1;
    }
    engine::WorldOptions wo;
    wo.assetsDir = o.assetsDir;
    wo.seed = o.seed;
    wo.screenSize = window->OutputSize();
    game.world = std::make_unique<engine::World>(wo);
    if (!app::BuildGameScene(*game.world, o)) {
        platform::web::ShowFatal("The game's files could not be read.");
        return 2;
    }
    game.links = std::make_shared<platform::web::WebGameLinks>();
    Tools::Instance().gameLinks = game.links;
    game.host = std::make_unique<app::WindowHost>(*game.world, o, std::move(window));
    platform::web::SetFocusHandler([](bool focus) {
        if (g_game && g_game->world && g_game->world->HasFocus() != focus) g_game->world->SetFocus(focus);
    });
    platform::web::GameReady();
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
