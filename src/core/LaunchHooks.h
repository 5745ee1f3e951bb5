#pragma once
// What the start-up component calls in subsystems that are installed separately (the
// advertising and services layers). An empty hook does nothing.
#include <functional>
#include <string>

#include "core/SingleTon.h"

struct LaunchHooks : SingleTon<LaunchHooks> {
    std::function<void()> sdkInit;            // start step 2: crash reporter, ads, analytics, attribution
    std::function<void()> rewardHandOff;      // every frame, first: hand a paid-out video to the ads controller
    std::function<void(float)> servicesUpdate;  // every frame, last: service timers and callbacks
    std::function<void()> hideBanner;         // set while an advertising provider is installed
    std::function<void()> showBanner;
    std::function<void()> playInsert;         // an interstitial with no callback (debug panel)
    std::function<void()> quit;               // ends the app
    std::function<void()> resetSceneSlots;    // empties the RoomData and DressData slots
    std::function<void(const std::string&)> loadScene;  // builds the named scene again
};
