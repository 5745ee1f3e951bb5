#pragma once
// A fresh game world per test: temporary data dir, the shipped assets, freshly built
// singletons, and the main scene when a test asks for it.
#include <gtest/gtest.h>

#include "support/recording_analytics.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameLanuch.h"
#include "core/LaunchHooks.h"
#include "core/LoaderManager.h"
#include "core/MainScene.h"
#include "core/PanelController.h"
#include "core/StartPanel.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/IConfigRows.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "data/TableManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "support/FakeDeviceServices.h"
#include "services/AnalyticsController.h"
#include "services/SDKManager.h"

// A folder under /tmp removed with everything in it at the end of the test.
class StartupTempDir {
public:
    StartupTempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-core-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~StartupTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void ResetGameSingletons() {
    ResetAllSingletons();
}

class StartupWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        ResetGameSingletons();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir.path()));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
    }
    void TearDown() override {
        world.reset();
        ResetGameSingletons();
        LocalPrefs::Reset();
    }

    // A world of the given screen size on the build's assets.
    engine::World& MakeWorld(engine::Vec2 screen = {1080, 1920}) {
        engine::WorldOptions o;
        o.screenSize = screen;
        o.assetsDir = ATELIER_TEST_ASSETS;
        o.seed = 7;
        world = std::make_unique<engine::World>(o);
        return *world;
    }
    // The game's main scene, with the SDK start-up replaced by a recorder.
    bool BuildScene(GameSettings settings = {}) {
        if (!world) MakeWorld();
        settings.dataDir = dir.path();
        settings.headless = true;
        settings.remoteConfig = false;
        bool ok = BuildMainScene(*world, settings);
        auto& hooks = LaunchHooks::Instance();
        hooks.sdkInit = [this] { sdkInitFrames.push_back(world->time().frameCount); };
        hooks.servicesUpdate = nullptr;
        hooks.quit = [this] { ++quits; };
        opener = std::make_shared<platform::FakeUrlOpener>();
        Tools::Instance().urlOpener = opener;
        return ok;
    }
    // Installs a recording analytics provider; returns its event list.
    std::shared_ptr<std::vector<RecordingAnalytics::Event>> RecordAnalytics() {
        auto a = std::make_unique<RecordingAnalytics>();
        auto events = a->events;
        AnalyticsController::Instance().analyticsInstance = std::move(a);
        return events;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    void Wait(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }
    engine::Node* Find(const std::string& path) const { return world->Find(path); }
    bool Tap(const std::string& path) { return TapNode(*world, path, kFrame); }
    // Renders the scene to a PNG under the build's test output folder, for looking at.
    void Shot(const std::string& name) {
        auto size = world->ScreenSize();
        auto r = engine::Renderer::CreateHeadless(int(size.x), int(size.y));
        ASSERT_TRUE(r);
        r->Render(*world);
        std::filesystem::create_directories("core_shots");
        ASSERT_TRUE(r->SavePng("core_shots/" + name + ".png"));
    }

    StartupTempDir dir;
    std::unique_ptr<engine::World> world;
    std::vector<uint64_t> sdkInitFrames;
    int quits = 0;
    std::shared_ptr<platform::FakeUrlOpener> opener;
};
