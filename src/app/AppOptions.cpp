/*
 * Turns the command line into an AppOptions and then fills in the paths it left blank from the
 * machine's own folders. ParseCommandLine binds each option to a field, so whatever the player
 * leaves out keeps the struct's default. ResolveDefaultPaths has to run after it, because it takes
 * an empty path to mean "not given". The folder lookups between them answer with an empty string
 * when there is no home folder, and the caller then picks the fallback.
 */
#include "app/AppOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>

#include <pwd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <SDL.h>

namespace app {

namespace fs = std::filesystem;

// Fields are written while parsing goes on, so after a false return `out` may be half filled and
// only `exitCode` counts.
bool ParseCommandLine(int argc, char** argv, AppOptions& out, int& exitCode) {
    CLI::App cli{"Atelier - dress a doll, decorate a room"};
    cli.set_version_flag("--version", std::string("atelier ") + ATELIER_VERSION);
    std::string window;
    cli.add_option("--data-dir", out.dataDir, "private data folder (preferences, saves, logs)");
    cli.add_option("--assets", out.assetsDir, "shipped data folder");
    cli.add_option("--pictures-dir", out.picturesDir, "where room pictures are written");
    cli.add_option("--config", out.configFile, "build configuration file");
    cli.add_option("--lang", out.lang, "language: platform code 0-42 or a locale name (en, zh_CN, zh_TW)");
    cli.add_option("--seed", out.seed, "fixes every random draw");
    cli.add_option("--window", window, "screen size WxH");
    cli.add_flag("--headless", out.headless, "no window: fixed time steps, screenshots by script");
    cli.add_flag("--fullscreen", out.fullscreen, "window: start full screen (F11 toggles)");
    // Zero has to be refused here: the hosts compute their time step as 1 / fps.
    cli.add_option("--fps", out.fps, "headless frames per second")->check(CLI::Range(1, 1000));
    cli.add_option("--script", out.script, "automation script, one command a line");
    cli.add_option("--ads", out.adsMode, "desktop ad network fill: ask, fill, nofill")
        ->check(CLI::IsMember({"ask", "fill", "nofill"}));
    cli.add_flag("--verbose", out.verbose, "information lines on stderr too (the game log keeps them always)");
    cli.add_flag("--offline", out.offline, "ask no configuration server at start (built-in settings)");
    // Positive numbers only, since slot 0 in the options stands for "no export asked for".
    auto* exportDoll = cli.add_option("--export-doll", out.exportDollSlot, "print the doll code of save slot N and exit")
                           ->check(CLI::PositiveNumber);
    auto* importDoll =
        cli.add_option("--import-doll", out.importDollCode, "add the doll of a code (or link) to a new save slot and exit")
            ->excludes(exportDoll);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version: print and exit 0
        // CLI11 derives Success from ParseError, so this handler must come before the general one,
        // or --help would end with status 2.
        exitCode = cli.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        // One line and status 2 for every mistake, whichever check caught it.
        std::string what = e.what();
        for (char& c : what)
            if (c == '\n' || c == '\r') c = ' ';
        std::cerr << "atelier: " << what << " (see --help)\n";
        exitCode = 2;
        return false;
    }
    // Counted rather than judged by the text, so an empty code still starts the import command
    // instead of opening the game.
    out.importDoll = importDoll->count() > 0;
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(window);
        // Reads number, character, number: "1080x1920" gives w 1080, x 'x', h 1920. Both sides
        // must lie in 64 to 8192, and the options stay untouched until the whole test has passed.
        if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192) {
            std::cerr << "atelier: --window: expected WxH, e.g. 1080x1920, got '" << window << "'\n";
            exitCode = 2;
            return false;
        }
        out.width = w;
        out.height = h;
        // Tells a size that was asked for from the defaults; without it TryOpenWindow opens at
        // 540x960.
        out.windowSizeGiven = true;
    }
    return true;
}

namespace {

// An XDG base-directory variable: empty or relative counts as unset.
std::string XdgVariable(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    // The user database stands in when HOME is unset or empty. Its record lives in storage the C
    // library reuses, so the path is returned as a string of its own.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string ConfigHome() {
    std::string dir = XdgVariable("XDG_CONFIG_HOME");
    // Without the second test a missing home would give "/.config" at the file system's root.
    if (dir.empty() && !HomeDir().empty()) dir = HomeDir() + "/.config";
    return dir;
}

}  // namespace

std::string DataHome() {
    std::string dir = XdgVariable("XDG_DATA_HOME");
    if (dir.empty() && !HomeDir().empty()) dir = HomeDir() + "/.local/share";
    return dir;
}

std::string PicturesHome() {
    if (std::string dir = XdgVariable("XDG_PICTURES_DIR"); !dir.empty()) return dir;
    const std::string home = HomeDir();
    // xdg-user-dirs writes the user's folders here: XDG_PICTURES_DIR="$HOME/Pictures".
    if (const std::string config = ConfigHome(); !config.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=\"";
        while (std::getline(dirs, line)) {
            // The size test turns away a line that is nothing but the key, whose last character is
            // the opening quote and not a closing one.
            if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
            std::string v = line.substr(key.size(), line.size() - key.size() - 1);
            // With home "/home/me", "$HOME/Pictures" becomes "/home/me/Pictures"; 5 is the length
            // of "$HOME". Without a home the value still begins with '$' and fails the test for an
            // absolute path below.
            if (v.rfind("$HOME", 0) == 0 && !home.empty()) v = home + v.substr(5);
            // The home folder itself means "no pictures folder" to xdg-user-dirs.
            if (v.size() > 1 && v[0] == '/' && v != home && v != home + "/") return v;
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string FindAssetsDir(const std::string& programDir) {
    std::string base = programDir.empty() ? "./" : programDir;
    // The slash lets names be appended directly: "/usr/bin" becomes "/usr/bin/", and the second
    // candidate then normalises to "/usr/share/atelier/assets".
    if (base.back() != '/') base += '/';
    // A build keeps its assets beside the program; an installed game under share/.
    for (std::string candidate : {base + "assets", base + "../share/atelier/assets"}) {
        std::error_code ec;
        // A folder counts only if it holds "views", so an unrelated "assets" folder is passed
        // over. With the error code, a path that cannot be examined counts as a no instead of
        // throwing.
        if (fs::is_directory(fs::path(candidate) / "views", ec)) return fs::path(candidate).lexically_normal().string();
    }
    return base + "assets";
}

void ResolveDefaultPaths(AppOptions& o) {
    if (o.assetsDir.empty()) {
        // SDL may return null here, and the caller must release the string with SDL_free, which
        // accepts null.
        char* basePath = SDL_GetBasePath();
        o.assetsDir = FindAssetsDir(basePath ? basePath : "./");
        SDL_free(basePath);
    }
    // Without a home folder there is no place of the player's own: say where the files go.
    if (o.dataDir.empty()) {
        const std::string home = DataHome();
        o.dataDir = home.empty() ? "./atelier-data/" : home + "/Atelier/";
        if (home.empty()) std::cerr << "atelier: no home folder; keeping the game's data in " << o.dataDir << "\n";
    }
    if (o.picturesDir.empty()) {
        const std::string home = PicturesHome();
        // Falls back on a folder inside dataDir, for example "./atelier-data/pictures/", which is
        // why dataDir is settled first. In the same way the configuration file below needs
        // assetsDir.
        o.picturesDir = home.empty() ? (fs::path(o.dataDir) / "pictures").string() + "/" : home + "/Atelier/";
    }
    if (o.configFile.empty()) o.configFile = o.assetsDir + "/config/build.json";
    std::error_code ec;
    // Only the data folder is made here. One that exists already is no error, and a failure does
    // not throw.
    fs::create_directories(o.dataDir, ec);
}

}  // namespace app
