// Where a run keeps its files when the command line does not say: the XDG base folders, where
// an empty or relative variable counts as unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/AppOptions.h"

namespace fs = std::filesystem;

namespace {

// Sets the variables for one case and puts the previous values back afterwards.
class ScopedEnv {
public:
    // The value saved is the one from before the first Set of a name, so setting a variable twice
    // still restores what the test process started with. An empty optional records that the
    // variable did not exist.
    void Set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // No value removes the variable and "" sets it empty. The DefaultPaths cases need both
        // states, so they must not be merged.
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// One row of the table. An environment field of nullopt leaves its variable unset, while "" sets
// it to nothing.
struct PathCase {
    const char* name;
    std::optional<std::string> dataHome, configHome, picturesDir;
    const char* userDirsIn;   // where user-dirs.dirs is written, below the fake home ("" none)
    const char* userDirsLine;
    const char* data;         // expected, with ~ for the fake home
    const char* pictures;
};

// With home /tmp/h, "~/d/Atelier/" becomes "/tmp/h/d/Atelier/", while "/srv/pics/Atelier/" has no
// leading ~ and comes back as it is.
std::string Expand(const std::string& s, const std::string& home) {
    return s.rfind("~", 0) == 0 ? home + s.substr(1) : s;
}

TEST(DefaultPaths, FollowTheXdgRules) {
    // The process id keeps test processes running at the same time out of each other's fake home.
    const fs::path home = fs::temp_directory_path() / ("atelier_home_" + std::to_string(::getpid()));
    const std::string h = home.string();
    const PathCase cases[] = {
        {"Defaults", std::nullopt, std::nullopt, std::nullopt, "", "", "~/.local/share/Atelier/", "~/Pictures/Atelier/"},
        {"EmptyMeansUnset", "", "", "", "", "", "~/.local/share/Atelier/", "~/Pictures/Atelier/"},
        {"RelativeMeansUnset", "data", "conf", "pics", "", "", "~/.local/share/Atelier/", "~/Pictures/Atelier/"},
        {"DataHomeHonoured", h + "/d", std::nullopt, std::nullopt, "", "", "~/d/Atelier/", "~/Pictures/Atelier/"},
        {"PicturesVariableWins", std::nullopt, std::nullopt, h + "/p", ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         "~/.local/share/Atelier/", "~/p/Atelier/"},
        {"UserDirsUnderTheDefaultConfig", std::nullopt, std::nullopt, std::nullopt, ".config",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "~/.local/share/Atelier/", "~/Bilder/Atelier/"},
        {"UserDirsUnderConfigHome", std::nullopt, h + "/cfg", std::nullopt, "cfg", "XDG_PICTURES_DIR=\"/srv/pics\"",
         "~/.local/share/Atelier/", "/srv/pics/Atelier/"},
        {"UserDirsOfTheOtherConfigIgnored", std::nullopt, h + "/cfg", std::nullopt, ".config",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "~/.local/share/Atelier/", "~/Pictures/Atelier/"},
        {"HomeItselfIsNoPicturesFolder", std::nullopt, std::nullopt, std::nullopt, ".config",
         "XDG_PICTURES_DIR=\"$HOME/\"", "~/.local/share/Atelier/", "~/Pictures/Atelier/"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty home. Otherwise a user-dirs.dirs from the case before
        // would still be found, and a data folder left by it would satisfy the is_directory check
        // below.
        fs::remove_all(home);
        fs::create_directories(home);
        if (*c.userDirsIn) {
            fs::create_directories(home / c.userDirsIn);
            // The stream is a temporary, closed at the end of this statement, so the whole file is
            // on disk before the paths are resolved. $HOME is written literally, for the reader of
            // the file to expand.
            std::ofstream(home / c.userDirsIn / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                                  << c.userDirsLine << "\n";
        }
        // Declared inside the loop, so the real environment is back after each case, before the
        // next one saves it again.
        ScopedEnv env;
        env.Set("HOME", h);
        env.Set("XDG_DATA_HOME", c.dataHome);
        env.Set("XDG_CONFIG_HOME", c.configHome);
        env.Set("XDG_PICTURES_DIR", c.picturesDir);
        app::AppOptions o;
        o.assetsDir = "/nonexistent";
        app::ResolveDefaultPaths(o);
        EXPECT_EQ(o.dataDir, Expand(c.data, h));
        EXPECT_EQ(o.picturesDir, Expand(c.pictures, h));
        EXPECT_TRUE(fs::is_directory(o.dataDir)) << "the data folder is made at start";
    }
    // The EXPECT checks above do not return on failure, so this cleanup is reached after failed
    // cases too.
    fs::remove_all(home);
}

}  // namespace
