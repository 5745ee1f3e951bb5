#pragma once
// The two ways the game runs: headless with fixed steps, or in a window in real time.
#include <memory>
#include <string>

#include "app/AppFocus.h"
#include "app/AppOptions.h"
#include "app/ScriptRunner.h"

#include "engine/scene/World.h"

struct SDL_Keysym;
union SDL_Event;
namespace engine { class Renderer; }

namespace app {

// SIGHUP, SIGTERM and SIGINT only note that the game is to end; the next frame of either
// host then ends it as a closed window does (focus lost first, so the room is saved).
// Installed before SDL starts, which then leaves SIGINT and SIGTERM to us.
void InstallQuitSignals();
// The signal that asked the game to end, or 0.
int QuitSignal();

// Fixed-step frames, pictures only when a script asks for one.
class HeadlessHost : public ScriptHost {
public:
    HeadlessHost(engine::World& world, const AppOptions& options);
    ~HeadlessHost() override;
    engine::World& GetWorld() override { return world_; }
    void StepFrame() override;
    float FrameSeconds() const override { return dt_; }
    bool Shot(const std::string& file, std::string& error) override;
    void SetAdsMode(const std::string& mode) override;
    bool QuitRequested() const override;
    bool Resize(int width, int height, std::string& error) override;

private:
    engine::World& world_;
    float dt_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool signalled_ = false;  // a quit signal was acted on
};

// A real window: SDL events become input, frames step by wall time (capped at 1/3 s), or
// by fixed steps while a script runs.
class WindowHost : public ScriptHost {
public:
    WindowHost(engine::World& world, const AppOptions& options, std::unique_ptr<engine::Renderer> renderer);
    ~WindowHost() override;
    engine::World& GetWorld() override { return world_; }
    void StepFrame() override;  // fixed step, for scripts
    float FrameSeconds() const override { return dt_; }
    bool Shot(const std::string& file, std::string& error) override;
    void SetAdsMode(const std::string& mode) override;
    bool QuitRequested() const override;
    bool Resize(int width, int height, std::string& error) override;
    // Plays until the window is closed.
    void RunInteractive();
    // One frame of real-time play, for a loop that belongs to someone else (the browser's);
    // returns how long the frame took, in seconds.
    double InteractiveFrame();

private:
    void PumpEvents();
    // Drawable pixels per window point of the window an event came from.
    engine::Vec2 DrawableScale(unsigned windowId) const;
    void Frame(float dt, bool skipUnchanged);
    void ToggleFullscreen();  // F11
    // Where the focus is now: the game's window, one of its pages, or neither.
    AppFocus::Probe FocusProbe() const;

    engine::World& world_;
    float dt_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool quit_ = false;
    uint64_t lastFrame_ = 0;  // performance counter at the last interactive frame
    AppFocus focus_{world_};
};

// Opens a window (icon, minimum size, shrunk to fit the screen, full screen when asked), or
// returns nullptr when no display is usable.
std::unique_ptr<engine::Renderer> TryOpenWindow(const AppOptions& options);

struct WindowSize {
    int w = 0, h = 0;
};
// Smallest window the game's screens stay usable in.
constexpr WindowSize kMinWindow{360, 360};
// The window size to open for `want` on a screen whose usable area is `usable`: the same
// shape, shrunk to leave room for the window frame, never below the minimum.
WindowSize FitWindowToScreen(WindowSize want, WindowSize usable);
// The input a mouse event makes (button, motion or wheel), its place in drawable pixels:
// window points times `scale` (high-density screens have more pixels than points). False
// for what the game ignores: buttons other than the left one, a finger's emulated hover.
bool PointerInputOf(const SDL_Event& e, engine::Vec2 scale, engine::InputEvent& out);
// The key chord of a key press ("shift+Tab", "ctrl+z"); empty for keys that only type text.
std::string KeyChordOf(const SDL_Keysym& key);

}  // namespace app
