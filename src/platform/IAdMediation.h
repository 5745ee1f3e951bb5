#pragma once
// The ad-mediation service as the game sees it: rewarded videos, interstitials and a banner,
// each with ready checks and listeners, plus scenario reporting. A phone build wraps the
// vendor SDK; the desktop has its own network (DesktopAdNetwork) and tests a fake.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

struct AdInfo {
    std::string adUnit;
    std::string network;
    std::string placement;
    double revenue = 0;
    nlohmann::json ToJson() const {
        return {{"adUnit", adUnit}, {"network", network}, {"placement", placement}, {"revenue", revenue}};
    }
};

struct AdError {
    int code = 0;
    std::string message;
    nlohmann::json ToJson() const { return {{"code", code}, {"message", message}}; }
};

using AdInfoListener = std::function<void(const AdInfo&)>;
using AdUnitErrorListener = std::function<void(const std::string& adUnit, const AdError&)>;
using AdInfoErrorListener = std::function<void(const AdInfo&, const AdError&)>;
using AdLayerErrorListener = std::function<void(const std::string& adUnit, const AdInfo&, const AdError&)>;

// The seven banner listeners.
struct BannerListeners {
    AdInfoListener onLoaded;
    AdUnitErrorListener onLoadFailed;
    AdInfoListener onImpression;
    AdInfoErrorListener onShowFailed;
    AdInfoListener onClicked;
    AdInfoListener onClosed;
    AdLayerErrorListener onOneLayerLoadFailed;
};

// The eight rewarded-video listeners.
struct RewardedListeners {
    AdInfoListener onLoaded;
    AdUnitErrorListener onLoadFailed;
    AdInfoListener onImpression;
    AdInfoErrorListener onShowFailed;
    AdInfoListener onClicked;
    AdInfoListener onClosed;
    AdInfoListener onReward;
    AdLayerErrorListener onOneLayerLoadFailed;
};

// The seven interstitial listeners.
struct InterstitialListeners {
    AdInfoListener onLoaded;
    AdUnitErrorListener onLoadFailed;
    AdInfoListener onImpression;
    AdInfoErrorListener onShowFailed;
    AdInfoListener onClicked;
    AdInfoListener onClosed;
    AdLayerErrorListener onOneLayerLoadFailed;
};

enum class BannerPosition { TopCenter, BottomCenter };

class IAdMediation {
public:
    virtual ~IAdMediation() = default;
    // Units load when first asked for rather than at start-up.
    virtual void SetDelayedLoading(bool on) = 0;

    virtual void LoadBanner(const std::string& unit, const std::string& scene, bool simpleListener,
                            BannerPosition position, BannerListeners listeners) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;

    virtual void LoadRewarded(const std::string& unit, bool simpleListener, RewardedListeners listeners) = 0;
    virtual bool IsRewardedReady(const std::string& unit) = 0;
    virtual void ShowRewarded(const std::string& unit, const std::string& scene) = 0;

    virtual void LoadInterstitial(const std::string& unit, bool simpleListener, InterstitialListeners listeners) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::string& scene) = 0;

    // The player entered a screen on which an ad of this unit may follow.
    virtual void RewardedScenarioEntry(const std::string& unit, const std::string& scene) = 0;
    virtual void InterstitialScenarioEntry(const std::string& unit, const std::string& scene) = 0;
};

// The app's Android-side bridge ("PlayintAds" and friends); logged on the desktop.
class IPlatformBridge {
public:
    virtual ~IPlatformBridge() = default;
    // Opens the bridge class; false when it does not exist on this platform.
    virtual bool Open(const std::string& className) = 0;
    virtual void CallStatic(const std::string& method, bool value) = 0;
};

}  // namespace platform
