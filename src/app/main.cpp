// Atelier: command line, logging, the scene, then a window or a headless run.
#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/AppOptions.h"
#include "app/DollCommands.h"
#include "app/Drivers.h"
#include "app/GameScene.h"
#include "app/InstanceLock.h"
#include "app/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "platform/desktop/DesktopCrashReporter.h"
#include "platform/LineFileSink.h"

namespace fs = std::filesystem;

static void SetUpLogging(const app::AppOptions& o) {
    std::vector<spdlog::sink_ptr> sinks;
    // The terminal gets what needs attention; the log file keeps every line.
    auto terminal = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    terminal->set_level(o.verbose ? spdlog::level::trace : spdlog::level::warn);
    sinks.push_back(terminal);
    try {
        sinks.push_back(std::make_shared<platform::LineFileSink>(o.dataDir + "/atelier.log"));
    } catch (const std::exception& e) {
        std::cerr << "game log unavailable: " << e.what() << "\n";
    }
    auto logger = std::make_shared<spdlog::logger>("atelier", sinks.begin(), sinks.end());
    // Levels are marked so errors and warnings stand out from information.
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // The file takes a frame's lines in one write at its end; warnings and errors at once.
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

static bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

static bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

static int RunScript(app::ScriptHost& host, const std::string& file) {
    std::string source;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec && size > app::kMaxScriptBytes) {
        std::cerr << "script " << file << " is larger than " << app::kMaxScriptBytes << " bytes\n";
        return 2;
    }
    if (!ReadFile(file, source)) {
        std::cerr << "cannot read script " << file << "\n";
        return 2;
    }
    app::ScriptRunner runner(host);
    if (!runner.Run(app::ParseScript(source))) {
        std::cerr << runner.Error() << "\n";
        return 1;
    }
    return 0;
}

// Without a display and without a script: play the built-in tour and say where its
// pictures went.
static int RunTour(app::ScriptHost& host, const app::AppOptions& o) {
    std::string tour = o.assetsDir + "/scripts/tour.txt";
    std::string source;
    if (!ReadFile(tour, source)) {
        std::cerr << "no display and no tour script at " << tour << "\n";
        return 2;
    }
    fs::path shots = fs::absolute(fs::path(o.dataDir) / "shots");
    fs::create_directories(shots);
    auto cwd = fs::current_path();
    fs::current_path(shots);
    app::ScriptRunner runner(host);
    bool ok = runner.Run(app::ParseScript(source));
    fs::current_path(cwd);
    if (!ok) {
        std::cerr << runner.Error() << "\n";
        return 1;
    }
    std::cout << "No display: played the headless tour. Screenshots are in " << shots.string()
              << " (room pictures in " << o.picturesDir << ")\n";
    std::vector<std::string> pictures;
    for (auto& entry : fs::directory_iterator(shots))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path().string());
    std::sort(pictures.begin(), pictures.end());
    for (const auto& p : pictures) std::cout << "  " << p << "\n";
    return 0;
}

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures, frames and their copies come and go in megabytes. glibc would move
    // its mmap threshold up past the first freed one and serve the next from the heap, which
    // keeps the peak resident long after they are freed; a fixed threshold gives each large
    // block back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
    app::AppOptions options;
    int exitCode = 0;
    if (!app::ParseCommandLine(argc, argv, options, exitCode)) return exitCode;
    // A closed terminal, a logout, kill: the game ends as a closed window does, room saved.
    app::InstallQuitSignals();

    if (app::IsDollCommand(options)) {
        app::ResolveDefaultPaths(options);
        app::InstanceLock lock;
        std::string lockError;
        if (!lock.Acquire(options.dataDir, lockError)) {
            std::cerr << "atelier: " << lockError << "\n";
            return 2;
        }
        return app::RunDollCommand(options);
    }

    std::unique_ptr<engine::Renderer> window;
    if (!options.headless && HasDisplay()) {
        window = app::TryOpenWindow(options);
        if (!window) spdlog::warn("no window could be opened; running headless");
    }
    if (!window && !options.headless) options.headless = true;
    // The tour plays a first game: it gets a data dir of its own unless one was given, so
    // it neither depends on nor touches the player's saves and pictures.
    if (!window && options.script.empty() && options.dataDir.empty()) {
        std::string dir = (fs::temp_directory_path() / "atelier-tour-XXXXXX").string();
        if (mkdtemp(dir.data())) {
            options.dataDir = dir;
            if (options.picturesDir.empty()) options.picturesDir = dir + "/pictures/";
        }
    }
    app::ResolveDefaultPaths(options);
    // As soon as there is a folder for its records: a crash while the game starts is the one
    // the player can least explain.
    auto crashReporter = std::make_shared<platform::DesktopCrashReporter>(options.dataDir, ATELIER_VERSION);
    crashReporter->EnableExceptionHandler(true);
    // Before the log: a second game must not even truncate the first one's log file.
    app::InstanceLock lock;
    std::string lockError;
    if (!lock.Acquire(options.dataDir, lockError)) {
        std::cerr << lockError << "\n";
        return 3;
    }
    SetUpLogging(options);
    if (options.headless) {
        // Keep SDL away from any display or sound card the environment may name.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    engine::WorldOptions wo;
    wo.assetsDir = options.assetsDir;
    wo.seed = options.seed;
    if (window) {
        auto size = window->OutputSize();
        wo.screenSize = size;
    } else {
        wo.screenSize = {float(options.width), float(options.height)};
    }
    engine::World world(wo);
    if (!app::BuildGameScene(world, options, crashReporter)) return 2;

    if (window) {
        app::WindowHost host(world, options, std::move(window));
        if (!options.script.empty()) return RunScript(host, options.script);
        host.RunInteractive();
        return 0;
    }
    app::HeadlessHost host(world, options);
    if (!options.script.empty()) return RunScript(host, options.script);
    return RunTour(host, options);
}
