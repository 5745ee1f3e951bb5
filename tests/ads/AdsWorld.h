#pragma once
// A clean world for the ads tests: a fresh engine world, in-memory preferences, fresh
// singletons, a scriptable ad service and a recorder behind the analytics facade. Step()
// plays frames the way the start-up component does: the world's frame, then the reward
// hand-off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdScenarioManager.h"
#include "ads/AdsController.h"
#include "ads/AdsMediation.h"
#include "ads/AdsSetup.h"
#include "data/CommonData.h"
#include "data/IConfigRows.h"
#include "data/LocalPrefs.h"
#include "engine/scene/World.h"
#include "services/AnalyticsController.h"
#include "support/FakeAdMediation.h"

// Keeps every event sent as (name, "game_name" value).
class AdEventRecorder : public IAnalytics {
public:
    explicit AdEventRecorder(std::shared_ptr<std::vector<std::pair<std::string, std::string>>> log)
        : log_(std::move(log)) {}
    void InitAnalytics() override {}
    void SetProperty(const std::string&, const std::string&) override {}
    void OnNewEvent(const std::string& id) override { log_->emplace_back(id, ""); }
    void OnNewEvent(const std::string& id, const EventParams&) override { log_->emplace_back(id, ""); }
    void OnNewEvent(const std::string& id, const std::string& key, const EventValue& value) override {
        EXPECT_EQ(key, "game_name") << id;
        const auto* text = std::get_if<std::string>(&value);
        EXPECT_NE(text, nullptr) << id << " carries a text value";
        log_->emplace_back(id, text ? *text : "");
    }
    void SendRunTime() override {}
    std::string GetOnlineParamsByKey(const std::string&) override { return ""; }
    void SetAfSource(const std::string&) override {}
    void SetChannelAB(const std::string&) override {}

private:
    std::shared_ptr<std::vector<std::pair<std::string, std::string>>> log_;
};

// A fixed configuration row for both user groups.
class FixedRows : public IConfigRows {
public:
    explicit FixedRows(std::vector<std::string> row) : row_(std::move(row)) {}
    std::optional<std::vector<std::string>> GetNaturalConfig() const override { return row_; }
    std::optional<std::vector<std::string>> GetBuyerConfig() const override { return row_; }

private:
    std::vector<std::string> row_;
};

class AdsWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        ResetAll();
        world = std::make_unique<engine::World>();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>());
        AnalyticsController::Instance().InitAnalytics(std::make_unique<AdEventRecorder>(events));
        sdk = std::make_shared<platform::FakeAdMediation>();
        auto bridgePtr = std::make_unique<platform::FakePlatformBridge>();
        bridge = bridgePtr.get();
        ads().SetBridge(std::move(bridgePtr));
        ads().toastOpener = [this](int id) { toasts.push_back(id); };
    }
    void TearDown() override {
        ResetAll();
        world.reset();
    }
    static void ResetAll() {
        AdsController::Reset();
        AdScenarioManager::Reset();
        AnalyticsController::Reset();
        CommonData::Reset();
        LocalPrefs::Reset();
        ConfigRows::Install(nullptr);
        ResetDesktopAds();
    }

    // Installs AdsMediation over the fake service, as the SDK start-up does.
    void InstallProvider() {
        ads().Init(std::make_unique<AdsMediation>(*world, sdk, AdUnits{"REWARDED", "INTER", "BANNER"}));
    }
    // Installs the provider and plays past the delayed first loads of every unit.
    void InstallLoaded() {
        InstallProvider();
        Play(5.1f);
        ASSERT_TRUE(sdk->rewarded.onReward) << "rewarded unit loaded";
        ASSERT_TRUE(sdk->interstitial.onClosed) << "interstitial unit loaded";
    }

    // One frame: the world, then the start-up component's reward hand-off.
    void Step() {
        world->Step(kFrame);
        ads().HandOffReward();
    }
    void Play(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Step();
    }

    AdsController& ads() { return AdsController::Instance(); }
    AdsMediation& mediation() { return static_cast<AdsMediation&>(*ads().AdsInstance); }

    // Names of the events sent so far, and the label of the last one called `name`.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const auto& e : *events) out.push_back(e.first);
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : *events) n += e.first == name;
        return n;
    }

    std::unique_ptr<engine::World> world;
    std::shared_ptr<platform::FakeAdMediation> sdk;
    platform::FakePlatformBridge* bridge = nullptr;
    std::shared_ptr<std::vector<std::pair<std::string, std::string>>> events =
        std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    std::vector<int> toasts;
};
