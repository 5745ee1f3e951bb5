#pragma once
// The desktop's own ad network. Units become ready a moment after loading; a rewarded
// video or an interstitial is a full-screen overlay above every canvas layer with a
// countdown and a close button; the banner is a strip at the top centre. A rewarded video
// pays out only when watched to the end.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "platform/IAdMediation.h"

namespace engine { class World; class Text; class Button; }

namespace platform {

// How videos end: a player decides (ask), they play to the end by themselves (fill),
// none is ever ready (nofill), or the next ones are closed by the viewer early.
enum class AdFill { Ask, Fill, NoFill, CloseEarly };
bool ParseAdFill(const std::string& text, AdFill& out);

class DesktopAdNetwork : public IAdMediation {
public:
    static constexpr float kLoadDelay = 1.5f;    // game seconds until a unit is ready
    static constexpr float kVideoSeconds = 5.f;  // length of a desktop video
    static constexpr float kEarlyCloseSeconds = 1.f;

    DesktopAdNetwork(engine::World& world, AdFill fill);
    ~DesktopAdNetwork() override;

    void SetFill(AdFill fill);
    AdFill Fill() const { return fill_; }

    void SetDelayedLoading(bool on) override;
    void LoadBanner(const std::string& unit, const std::string& scene, bool simpleListener,
                    BannerPosition position, BannerListeners listeners) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void LoadRewarded(const std::string& unit, bool simpleListener, RewardedListeners listeners) override;
    bool IsRewardedReady(const std::string& unit) override;
    void ShowRewarded(const std::string& unit, const std::string& scene) override;
    void LoadInterstitial(const std::string& unit, bool simpleListener, InterstitialListeners listeners) override;
    bool IsInterstitialReady(const std::string& unit) override;
    void ShowInterstitial(const std::string& unit, const std::string& scene) override;
    void RewardedScenarioEntry(const std::string& unit, const std::string& scene) override;
    void InterstitialScenarioEntry(const std::string& unit, const std::string& scene) override;

    // Per frame (driven by the overlay's behaviour).
    void Update(float dt);
    // The player pressed the overlay's close button.
    void CloseShowing();
    bool IsShowing() const { return showing_ != Showing::None; }
    bool BannerVisible() const;

private:
    enum class Showing { None, Rewarded, Interstitial };
    struct Unit {
        std::string id;
        bool requested = false;
        float untilReady = -1;  // < 0: not loading
        bool ready = false;
    };
    void BuildViews();
    void SetOverlayVisible(bool visible);
    void Finish(bool closedEarly);
    void Tick(Unit& unit, float dt, const std::function<void()>& onReady);
    AdInfo InfoFor(const std::string& unit) const;

    engine::World& world_;
    AdFill fill_;
    Unit banner_, rewarded_, interstitial_;
    BannerListeners bannerListeners_;
    RewardedListeners rewardedListeners_;
    InterstitialListeners interstitialListeners_;
    bool bannerWanted_ = false;
    Showing showing_ = Showing::None;
    float elapsed_ = 0;
    bool paid_ = false;
    engine::NodeRef layer_, overlay_, banner_view_, progressFill_;
    engine::NodeRef banner_shade_;  // the windows' dimming laid over the banner
    engine::Ref<engine::Text> countdown_, title_, closeLabel_;
};

// Logs the bridge calls a phone build would make.
class DesktopPlatformBridge : public IPlatformBridge {
public:
    bool Open(const std::string& className) override;
    void CallStatic(const std::string& method, bool value) override;
};

}  // namespace platform
