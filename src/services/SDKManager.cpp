/*
 * Starts the platform services once and then steps them from the main loop. Configure stores the
 * settings, Init fills the empty ones with desktop versions and starts the services one after
 * another, and Update passes the frame on to them. InitSecondaryAnalytics is a separate step that
 * Init does not call. The attribution and secondary services stay owned by the settings, while the
 * crash reporter moves to CrashReporterInit.
 */
#include "services/SDKManager.h"

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "platform/desktop/DesktopAnalyticsPlugin.h"
#include "platform/desktop/DesktopAttribution.h"
#include "platform/desktop/DesktopSecondaryAnalytics.h"
#include "services/AnalyticsController.h"
#include "services/AndroidSDK.h"
#include "services/CrashReporterInit.h"
#include "services/NEXA_SDK.h"

namespace {

// Taken during static initialisation, i.e. as the process starts.
const auto g_processStart = std::chrono::steady_clock::now();

double SecondsSinceProcessStart() {
    // The steady clock is not affected by changes of the system time.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

}  // namespace

void SDKManager::Configure(SDKSettings settings) { settings_ = std::move(settings); }

// Fills only what is empty, so services given to Configure are kept.
void SDKManager::FillDefaults() {
    SDKSettings& s = settings_;
    if (!s.realtimeSinceStartup) s.realtimeSinceStartup = &SecondsSinceProcessStart;
    if (!s.plugin) s.plugin = std::make_shared<platform::DesktopAnalyticsPlugin>(s.dataDir);
    if (!s.attribution) s.attribution = std::make_unique<platform::DesktopAttribution>(s.build.conversionDataJson, 1.0f,
                                                                                      s.dataDir + "/analytics");
    if (!s.crashReporter) s.crashReporter = platform::MakeCrashReporter(s.dataDir);
    if (!s.secondaryAnalytics) s.secondaryAnalytics = std::make_unique<platform::DesktopSecondaryAnalytics>();
}

void SDKManager::Init() {
    if (initialised_) return;
    // Set before the work, so a call made during start-up returns at once too.
    initialised_ = true;
    FillDefaults();
    // The plug-in comes before analytics, whose start already sends "app_open" towards it.
    AndroidSDK::Install(settings_.plugin, settings_.build.analyticsPluginClass);

    CrashReporterInit& crash = CrashReporterInit::Instance();
    crash.SetReporter(std::move(settings_.crashReporter));
    crash.Init();

    if (settings_.installAds) {
        engine::Guard("SDKManager ads", settings_.installAds);
    } else {
        spdlog::warn("SDKManager: no advertising provider to install");
    }

    AnalyticsController::Instance().InitAnalytics(std::make_unique<NEXA_SDK>(settings_.utcNow));

    attributionInit_ = std::make_unique<AttributionInit>(*settings_.attribution, settings_.realtimeSinceStartup);
    // The identifiers have to be in place before Start.
    attributionInit_->devKey = settings_.build.attributionDevKey;
    attributionInit_->appID = settings_.build.attributionAppId;
    attributionInit_->host = settings_.build.attributionHost;
    attributionInit_->isDebug = settings_.build.attributionDebug;
    attributionInit_->Start();
}

void SDKManager::InitSecondaryAnalytics() {
    FillDefaults();
    platform::ISecondaryAnalytics* service = settings_.secondaryAnalytics.get();
    service->SetAnalyticsCollectionEnabled(true);
    // The callback keeps a raw pointer to a service owned by settings_, so the settings must not
    // be replaced while the answer is pending.
    service->CheckAndFixDependencies([service](platform::DependencyStatus status) {
        if (status == platform::DependencyStatus::Available) {
            service->CreateDefaultApp();
        } else {
            spdlog::error("Could not resolve all analytics dependencies: {}", platform::DependencyStatusName(status));
        }
    });
}

void SDKManager::Update(float dt) {
    engine::Guard("analytics ticker", [&] { AnalyticsController::Instance().Update(dt); });
    // Unless given to Configure, this service and the next are empty until the defaults are
    // filled, and a frame before that skips them.
    if (settings_.attribution) engine::Guard("attribution", [&] { settings_.attribution->Update(dt); });
    if (settings_.secondaryAnalytics) engine::Guard("secondary analytics", [&] { settings_.secondaryAnalytics->Update(); });
}
