#pragma once
// Start-up wiring of the advertising provider over the desktop ad network, and the fill
// switch behind `--ads` and the script's `ads` command.
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/DesktopAdNetwork.h"

namespace engine { class World; }

// Sets how the desktop network's next videos end: "ask", "fill", "nofill" or "close-early".
// Before the network exists the mode is kept for it. False (and a log line) for an unknown mode.
bool SetDesktopAdFill(const std::string& mode);

// Builds the desktop network on `world` (unless SetDesktopAdFill chose a mode already,
// it starts with `defaultFill`) and installs AdsMediation over it in AdsController.
void InstallDesktopAds(engine::World& world, platform::AdFill defaultFill);

// The same as a hook for SDKSettings::installAds.
std::function<void()> DesktopAdsInstaller(engine::World& world, platform::AdFill defaultFill);

// Points the start-up component's hooks at the ads controller: the per-frame reward
// hand-off, the banner on focus changes, the debug panel's interstitial.
void InstallAdsLaunchHooks();

// The live desktop network, or nullptr before InstallDesktopAds.
platform::DesktopAdNetwork* DesktopAds();

// Drops the desktop network (tests, a rebuilt world).
void ResetDesktopAds();
