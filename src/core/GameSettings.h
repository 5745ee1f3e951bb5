#pragma once
// Where one run of the game finds its data and how its scene is set up.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ICrashReporter.h"

struct GameSettings {
    std::string dataDir;      // private data: preferences, saves, logs
    std::string assetsDir;    // shipped data (the world's assets dir is used when empty)
    std::string picturesDir;  // pictures taken in the room
    std::string configFile;   // build configuration; empty: <assets>/config/build.json
    std::optional<int> language;  // platform language code 0..42 instead of the system's
    std::optional<bool> isPad;    // preset tablet layout (otherwise from the screen ratio)
    bool headless = false;     // addresses are logged instead of opened in a browser; no audio device
    bool remoteConfig = true;  // fetch the remote configuration (tests switch it off)
    bool offline = false;      // the player turned the configuration request off: defaults, no request
    std::function<void()> quit;  // ends the app (default: an SDL quit event)
    std::function<void()> installAds;  // installs the advertising provider in start step 2
    // The crash reporter the program installed before anything else (a new one when empty);
    // start step 2 starts it again, which changes nothing.
    std::shared_ptr<platform::ICrashReporter> crashReporter;
};
