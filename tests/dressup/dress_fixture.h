#pragma once
// A fresh world with the shipped tables and assets, a character and a built catalogue.
#include <gtest/gtest.h>

#include "support/reset_singletons.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsController.h"
#include "ads/IAds.h"
#include "core/LoaderManager.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "dressup/DressAssets.h"
#include "dressup/DressCatalogue.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressRole.h"
#include "dressup/RoleItem.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"
#include "services/AnalyticsController.h"
#include "services/SDKManager.h"

// Rewarded videos that pay out (or not) at once; counts what was asked.
class FakeAds : public IAds {
public:
    bool pays = true;
    bool later = false;           // keep the payout in `held` until the test pays it
    std::function<void()> held;
    int rewardedAsked = 0;
    void InitAds() override {}
    bool PlayStimulateAds(std::function<void()> callBack, const std::string&) override {
        ++rewardedAsked;
        if (pays && later) held = std::move(callBack);
        else if (pays && callBack) callBack();
        return pays;
    }
    int insertsAsked = 0;
    void PlayInsertAds(std::function<void()>, const std::string&, const std::string&) override { ++insertsAsked; }
    void ShowBanner(int) override {}
    void HideBanner() override {}
};

class DressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("dress_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Launch();
    }
    void TearDown() override {
        Shutdown();
        std::filesystem::remove_all(dataDir_);
    }
    // Starts the game on the same data dir: tables, prefs, a character and its catalogue.
    void Launch() {
        ResetSingletons();
        engine::WorldOptions options;
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.seed = 7;
        world_ = std::make_unique<engine::World>(options);
        LocalPrefs::Instance().Open(dataDir_.string());
        LocalDataManager::Instance().SetDataDir(dataDir_.string());
        CommonData::Instance().Init(ATELIER_TEST_ASSETS);
        auto ads = std::make_unique<FakeAds>();
        ads_ = ads.get();
        AdsController::Instance().AdsInstance = std::move(ads);
        stage_ = world_->CreateNode("Stage");
        auto role = dressup::CreateView(DressRole::kTemplate, stage_.get());
        ASSERT_TRUE(role);
        role_ = role->AddComponent<DressRole>();
        lists_ = stage_->CreateChild("Lists");
        tabs_ = stage_->CreateChild("Tabs");
        dressup::BuildCategories(*lists_, *tabs_);
        if (workTick_ >= 0) world_->SetWorkClock([this] { return workClock_ += workTick_; });
        const auto build = world_->routines().Start(this, dressup::BuildItems(*world_));
        catalogueFrames_ = 0;
        for (; catalogueFrames_ < 1000 && world_->routines().IsRunning(build); ++catalogueFrames_) Frames(1);
        Frames(std::max(0, 10 - catalogueFrames_));
        dressup::OpenCurrentCategory();
        dressup::ApplyUnlocks();
    }
    // Ends the run as the panel would: data first, then the world.
    void Shutdown() {
        DressData::Reset();
        world_.reset();
        ResetSingletons();
    }
    void Restart() {
        Shutdown();
        Launch();
    }
public:
    static void ResetSingletons() {
        ResetAllSingletons();
    }

protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Step(1.f / 60.f);
    }
    DressItem* Item(int id) { return DressData::Instance().Item(id); }
    // The worn item of `type` in small slot `slot`, or nullptr.
    DressItem* Worn(BigEquipType type, int slot) {
        auto& groups = DressData::Instance().DressThumbItemDict();
        auto g = groups.find(type);
        if (g == groups.end()) return nullptr;
        auto s = g->second.find(slot);
        return s == g->second.end() ? nullptr : s->second;
    }
    // The names of the character's layer containers, in drawing order.
    std::vector<std::string> Containers() const {
        std::vector<std::string> names;
        for (const auto& c : role_->GetNode().Children()) names.push_back(c->Name());
        return names;
    }

    std::filesystem::path dataDir_;
    // The work clock's step at every read while the catalogue builds; below 0 it stands still.
    double workTick_ = -1, workClock_ = 0;
    int catalogueFrames_ = 0;  // frames the catalogue took to build
    std::unique_ptr<engine::World> world_;
    engine::NodePtr stage_, lists_, tabs_;
    DressRole* role_ = nullptr;
    FakeAds* ads_ = nullptr;
};
