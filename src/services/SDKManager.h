#pragma once
// Brings the platform services up at start-up, in a fixed order: crash reporter, advertising
// provider, analytics (day counters, ticker, "app_open"), attribution. Update() drives their
// timers and callbacks from the main loop.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/SingleTon.h"
#include "platform/BuildConfig.h"
#include "platform/IAnalyticsPlugin.h"
#include "platform/IAttribution.h"
#include "platform/ICrashReporter.h"
#include "platform/ISecondaryAnalytics.h"
#include "services/AttributionInit.h"

// What SDKManager starts; empty members get the desktop stand-ins.
struct SDKSettings {
    std::string dataDir = ".";            // private data dir (analytics log, crash log)
    platform::BuildConfig build;          // keys and identifiers of the services
    std::function<void()> installAds;     // installs the advertising provider
    std::function<std::chrono::system_clock::time_point()> utcNow;  // analytics clock
    std::function<double()> realtimeSinceStartup;                   // seconds since app start
    std::shared_ptr<platform::IAnalyticsPlugin> plugin;
    std::unique_ptr<platform::IAttribution> attribution;
    std::shared_ptr<platform::ICrashReporter> crashReporter;  // may be installed already
    std::unique_ptr<platform::ISecondaryAnalytics> secondaryAnalytics;
};

class SDKManager : public SingleTon<SDKManager> {
public:
    // Takes the services to start; call before Init.
    void Configure(SDKSettings settings);
    // Crash reporter, ads provider, analytics, attribution, in that order; once per run.
    void Init();
    // Switches the secondary analytics service on and checks its dependencies; the answer
    // (on a later Update) creates its default app or logs the failing status.
    void InitSecondaryAnalytics();
    // Main-loop step: analytics ticker, attribution and secondary-analytics callbacks.
    void Update(float dt);

    // The attribution component once Init has run.
    AttributionInit* Attribution() const { return attributionInit_.get(); }
    platform::ISecondaryAnalytics* SecondaryAnalytics() const { return settings_.secondaryAnalytics.get(); }
    bool Initialised() const { return initialised_; }

private:
    void FillDefaults();

    SDKSettings settings_;
    std::unique_ptr<AttributionInit> attributionInit_;
    bool initialised_ = false;
};
