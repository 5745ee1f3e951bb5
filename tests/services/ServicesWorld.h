#pragma once
// A clean world for the analytics tests: in-memory preferences, fresh singletons, a
// recording plug-in behind AndroidSDK, and an engine world whose game time runs the timers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/EventCenter.h"
#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "engine/scene/World.h"
#include "services/AnalyticsController.h"
#include "services/AndroidSDK.h"
#include "services/CrashReporterInit.h"
#include "services/NEXASDKManager.h"
#include "services/SDKManager.h"
#include "support/FakeAnalyticsPlugin.h"

class ServicesWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>());
        plugin = std::make_shared<platform::FakeAnalyticsPlugin>();
        AndroidSDK::Install(plugin, "test.Plugin");
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        ResetAll();
        world.reset();
    }
    // Frames of `dt` game seconds, `frames` times.
    void Play(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }

    static void ResetAll() {
        SDKManager::Reset();
        AnalyticsController::Reset();
        NEXASDKManager::Reset();
        CrashReporterInit::Reset();
        AndroidSDK::Reset();
        CommonData::Reset();
        LocalPrefs::Reset();
        EventCenter::Reset();
    }

    // The properties of the `i`-th event sent to the plug-in.
    nlohmann::ordered_json Params(size_t i) const {
        return nlohmann::ordered_json::parse(plugin->Events().at(i).second);
    }
    // Names of the events sent so far.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const auto& e : plugin->Events()) out.push_back(e.first);
        return out;
    }

    std::shared_ptr<platform::FakeAnalyticsPlugin> plugin;
    std::unique_ptr<engine::World> world;
};

// 2024-03-01 15:30:00 UTC, which is 23:30 in UTC+8: half an hour before a date change there.
inline std::chrono::system_clock::time_point FirstLaunch() {
    using namespace std::chrono;
    return sys_days{year{2024} / March / 1} + hours{15} + minutes{30};
}
