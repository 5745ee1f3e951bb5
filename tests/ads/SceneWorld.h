/*
 * Runs the whole main scene frame by frame for tests that derive from it. `SetUp` makes a
 * temporary data directory, clears the singletons and puts a `LocalPrefs` over that directory. A
 * test then calls `StartGame` and drives the world with `Frames`, `Wait` and `Tap`, reading nodes
 * by their path. `StartGame` has to come first, because `world` is null until then. The fixture
 * and the game share the scripted ad service and the URL opener, so a test can steer and read them
 * while the game runs.
 */
#pragma once
// The game's main scene on the build's assets, with the ads provider installed over a
// scriptable ad service in start step 2, recorded analytics and a recording store opener.
#include <gtest/gtest.h>

#include "support/reset_singletons.h"
#include "support/scene_input.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "ads/AdsMediation.h"
#include "ads/AdsPanels.h"
#include "ads/AdsSetup.h"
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
#include "engine/scene/World.h"
#include "engine/ui/SceneDump.h"
#include "services/AnalyticsController.h"
#include "services/SDKManager.h"
#include "support/FakeAdMediation.h"
#include "support/FakeDeviceServices.h"

class SceneWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        char tmpl[] = "/tmp/atelier-ads-XXXXXX";
        // mkdtemp writes the final name into its argument, so the template is a local array and
        // not a string literal.
        dataDir = mkdtemp(tmpl);
        ResetAll();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
    }
    void TearDown() override {
        // The singletons are reset while the world still exists; the directory goes last. The
        // error_code overload keeps a failed removal from throwing.
        ResetAll();
        world.reset();
        LocalPrefs::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    static void ResetAll() {
        ResetAllSingletons();
    }

    // Builds the scene and plays its five start frames; the configuration row, when
    // given, replaces the remote configuration for both user groups.
    void StartGame(std::vector<std::string> row = {}) {
        engine::WorldOptions o;
        o.assetsDir = ATELIER_TEST_ASSETS;
        o.seed = 7;
        world = std::make_unique<engine::World>(o);
        GameSettings settings;
        settings.dataDir = dataDir;
        settings.headless = true;
        settings.remoteConfig = false;
        ASSERT_TRUE(BuildMainScene(*world, settings));
        // Goes in after the scene is built and before the first frame; an empty row leaves the
        // configuration as the scene set it.
        if (!row.empty()) ConfigRows::Install(std::make_shared<Rows>(row));
        auto& hooks = LaunchHooks::Instance();
        hooks.sdkInit = [this] {
            AdsController::Instance().SetBridge(std::make_unique<platform::FakePlatformBridge>());
            AdsController::Instance().Init(std::make_unique<AdsMediation>(*world, sdk, AdUnits{"R", "I", "B"}));
            InstallAdsLaunchHooks();
            RegisterAdsPanels();
        };
        hooks.servicesUpdate = nullptr;
        opener = std::make_shared<platform::FakeUrlOpener>();
        Tools::Instance().urlOpener = opener;
        Frames(5);
        // Holds only once `sdkInit` has run within the five frames. A failed ASSERT leaves only
        // this function, not the calling test.
        ASSERT_TRUE(AdsController::Instance().AdsInstance);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    // Rounds to the nearest frame, so 0.3 s is 18 frames; plain truncation could lose one to float
    // error.
    void Wait(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }
    engine::Node* Find(const std::string& path) const { return world->Find(path); }
    // A missing node counts as not visible, so false does not tell hidden from destroyed.
    bool Visible(const std::string& path) const {
        engine::Node* n = Find(path);
        return n && engine::IsVisible(*n);
    }
    bool Tap(const std::string& path) { return TapNode(*world, path, kFrame); }
    struct Rows : IConfigRows {
        explicit Rows(std::vector<std::string> r) : row(std::move(r)) {}
        std::optional<std::vector<std::string>> GetNaturalConfig() const override { return row; }
        std::optional<std::vector<std::string>> GetBuyerConfig() const override { return row; }
        std::vector<std::string> row;
    };

    std::string dataDir;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<platform::FakeAdMediation> sdk = std::make_shared<platform::FakeAdMediation>();
    std::shared_ptr<platform::FakeUrlOpener> opener;
};
