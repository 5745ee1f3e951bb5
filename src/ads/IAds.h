#pragma once
// The advertising provider behind AdsController. Rewards always go through
// PlayStimulateAds and run only after a paid-out video.
#include <functional>
#include <string>

class IAds {
public:
    virtual ~IAds() = default;
    // Loads the formats and starts the provider's timers.
    virtual void InitAds() = 0;
    // Asks for a rewarded video; `callBack` runs on a later frame if it pays out. True when a video started.
    virtual bool PlayStimulateAds(std::function<void()> callBack, const std::string& stimulateID) = 0;
    // Shows an interstitial if the gate is open; `callBack` runs when it closes.
    virtual void PlayInsertAds(std::function<void()> callBack, const std::string& locate, const std::string& insertID) = 0;
    // The game wants the banner visible (`pos` is ignored).
    virtual void ShowBanner(int pos) = 0;
    // The game wants no banner.
    virtual void HideBanner() = 0;
};
