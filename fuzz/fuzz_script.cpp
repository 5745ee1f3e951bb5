// Any automation script runs against the engine's demo scene or fails at a line: never a
// crash. Commands that write files (shot, dump) are skipped, and each input gets a budget
// of frames, so a long wait ends the input rather than the fuzzing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/AppOptions.h"
#include "app/DemoScene.h"
#include "app/Drivers.h"
#include "app/ScriptRunner.h"
#include "engine/scene/World.h"

#ifndef ATELIER_FUZZ_ASSETS
#define ATELIER_FUZZ_ASSETS "assets"
#endif

namespace {

// The headless host with a frame budget per input.
class BudgetHost : public app::ScriptHost {
public:
    explicit BudgetHost(app::ScriptHost& inner) : inner_(inner) {}
    engine::World& GetWorld() override { return inner_.GetWorld(); }
    void StepFrame() override {
        ++frames_;
        inner_.StepFrame();
    }
    float FrameSeconds() const override { return inner_.FrameSeconds(); }
    bool Shot(const std::string&, std::string&) override { return true; }
    void SetAdsMode(const std::string& mode) override { inner_.SetAdsMode(mode); }
    bool Resize(int width, int height, std::string& error) override { return inner_.Resize(width, height, error); }
    bool QuitRequested() const override { return frames_ >= kFrames; }

private:
    static constexpr int kFrames = 120;
    app::ScriptHost& inner_;
    int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    // One world for the whole run: building the scene costs far more than a script. It is
    // never destroyed: at exit the engine's own statics (the list of live worlds) may
    // already be gone, and a world torn down after them reads freed memory.
    static engine::World* world = nullptr;
    static app::HeadlessHost* host = nullptr;
    static app::AppOptions options;
    if (!world) {
        engine::WorldOptions wo;
        wo.assetsDir = ATELIER_FUZZ_ASSETS;
        wo.seed = 7;
        world = new engine::World(wo);
        if (!app::BuildDemoScene(*world)) return 0;
        options.headless = true;
        host = new app::HeadlessHost(*world, options);
    }
    if (!host) return 0;
    std::vector<app::ScriptLine> lines = app::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    std::erase_if(lines, [](const app::ScriptLine& l) {
        return !l.words.empty() && (l.words[0] == "dump" || l.words[0] == "shot");
    });
    BudgetHost budget(*host);
    app::ScriptRunner runner(budget);
    runner.Run(lines);
    return 0;
}
