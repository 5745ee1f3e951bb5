#pragma once
// The dress screen's calls into ads and the panel manager, in one place, each safe when the
// service is not installed (tests, early start-up).
#include <any>
#include <functional>
#include <string>
#include <vector>

namespace dressup {

// True while an ad provider is installed.
bool HasAds();
// Rewarded video with `label`; `reward` runs only after a payout. Nothing without ads.
void PlayRewarded(std::function<void()> reward, const std::string& label);
// Interstitial with no callback and empty label and scene (the ads gate decides).
void PlayInsert();
// Screen-change interstitial with the given label.
void PlayViolationInsert(const std::string& label);
void ShowBanner(int position);
void HideBanner();
// Reports that the dress screen, an interstitial scene, was entered.
void EnterInterstitialScene();
// Opens a panel by class name; an unknown name logs and does nothing.
void OpenPanel(const std::string& name, std::vector<std::any> args = {});
// Closes a panel by class name.
void ClosePanel(const std::string& name);
// Shows the toast of a language text ID.
void Toast(int textId);
// Releases picture atlases no longer used (true: also pictures still shown).
void UnloadAtlas(bool unloadAll);

}  // namespace dressup
