#pragma once
// What the command line decides for one run of the game.
#include <cstdint>
#include <string>

namespace app {

struct AppOptions {
    std::string dataDir;      // private data: preferences, saves, logs
    std::string assetsDir;    // shipped data: views, tables, bundles, fonts, music
    std::string picturesDir;  // pictures taken in the room
    std::string configFile;   // build configuration (ad units, servers, keys)
    std::string lang;         // platform language code 0-42 or a locale name; empty: system
    uint64_t seed = 0;        // 0: random
    int width = 1080, height = 1920;
    bool windowSizeGiven = false;
    bool headless = false;
    bool fullscreen = false;  // window: start full screen (F11 toggles)
    int fps = 60;
    std::string script;       // automation script file
    std::string adsMode;      // ask | fill | nofill; empty: the driver's default
    bool offline = false;     // no request to the configuration server
    bool verbose = false;     // stderr shows information lines too, not only warnings and errors
    int exportDollSlot = 0;      // --export-doll N: print slot N's doll code and exit
    std::string importDollCode;  // --import-doll CODE: add the doll to a new slot and exit
    bool importDoll = false;     // --import-doll was given (its code may be empty)
};

// Parses argv into options; returns false (after printing help or the error) when the
// program should exit with `exitCode`.
bool ParseCommandLine(int argc, char** argv, AppOptions& out, int& exitCode);

// The assets folder for a program in `programDir`: its own "assets" folder (a build), else
// "../share/atelier/assets" (an installed game); the first when neither holds views.
std::string FindAssetsDir(const std::string& programDir);
// XDG base folders (an empty or relative variable counts as unset; empty when there is no
// home folder): the data home and the pictures folder (XDG_PICTURES_DIR, else
// user-dirs.dirs under XDG_CONFIG_HOME, else ~/Pictures).
std::string DataHome();
std::string PicturesHome();
// Fills the defaults that depend on the machine (data dir, assets dir, pictures dir).
void ResolveDefaultPaths(AppOptions& options);

}  // namespace app
