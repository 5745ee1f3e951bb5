#pragma once
// Runs an automation script against the live game: one command a line, '#' comments.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine { class World; }

namespace app {

// What the runner needs from the program that drives the frames.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual engine::World& GetWorld() = 0;
    // Advances the game by one frame (and shows it, where there is a window).
    virtual void StepFrame() = 0;
    virtual float FrameSeconds() const = 0;
    // Writes what the player sees to a PNG; false with `error` set when it fails.
    virtual bool Shot(const std::string& file, std::string& error) = 0;
    // fill | nofill | close-early for the desktop ad network.
    virtual void SetAdsMode(const std::string& mode) = 0;
    // Gives the screen a new size, as a player resizing the window would.
    virtual bool Resize(int width, int height, std::string& error) = 0;
    // True once the game asked to quit.
    virtual bool QuitRequested() const { return false; }
};

// Bounds on what a script may ask for, so a typo or a hostile script cannot hang or
// overflow the run: longer lines, larger waits and farther points are errors.
inline constexpr size_t kMaxScriptBytes = 4u << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;
inline constexpr float kMaxWaitSeconds = 3600;     // one `wait` or `drag`
inline constexpr int kMaxFrames = 216000;          // one `frames`: an hour at 60 fps
inline constexpr float kMaxCanvasCoordinate = 10000;  // |X|, |Y| of a point, in canvas units
inline constexpr size_t kMaxTypeBytes = 256;       // one `type`: far more than any field takes

struct ScriptLine {
    int number = 0;
    std::string text;  // the line as written, for error messages
    std::vector<std::string> words;
    std::string rest;  // everything after the command word (for `type`)
    std::string problem;  // set when the line cannot be run at all (too long)
};

// Splits a script into commands, dropping blank lines and comments.
std::vector<ScriptLine> ParseScript(const std::string& source);

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost& host) : host_(host) {}
    // Runs every line; returns false at the first failing one, with Error() describing it.
    bool Run(const std::vector<ScriptLine>& lines);
    const std::string& Error() const { return error_; }
    // Number of the line that failed (0 when none did).
    int FailedLine() const { return failedLine_; }
    bool Quit() const { return quit_; }

private:
    bool Execute(const ScriptLine& line);
    void Frames(int n);
    void Wait(float seconds);
    // Screen point of a node's centre, or of a 1080 x 1920 canvas point.
    bool PointOf(const std::vector<std::string>& args, size_t first, engine::Vec2& out);
    engine::Vec2 CanvasToScreen(float x, float y);
    void Press(engine::Vec2 p);
    void Move(engine::Vec2 p);
    void Release(engine::Vec2 p);

    ScriptHost& host_;
    std::string error_;
    int failedLine_ = 0;
    bool quit_ = false;
};

}  // namespace app
