#pragma once
// The two ways the game runs: headless with fixed steps, or in a window in real time.
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/ScriptRunner.h"

namespace engine { class World; class Renderer; }

namespace app {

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

private:
    engine::World& world_;
    float dt_;
    std::unique_ptr<engine::Renderer> renderer_;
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
    // Plays until the window is closed.
    void RunInteractive();

private:
    void PumpEvents();
    void Frame(float dt, bool skipUnchanged);

    engine::World& world_;
    float dt_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool quit_ = false;
};

// Opens a window, or returns nullptr when no display is usable.
std::unique_ptr<engine::Renderer> TryOpenWindow(const AppOptions& options);

}  // namespace app
