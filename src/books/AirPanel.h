#pragma once
// The air drop over the dress screen: a gift that falls for 10 s, rests, and falls again
// every 50 s. Tapped, it offers a whole book for videos, or three locked items for one
// video once enough books are obtained. In the first minutes of a launch its first
// landing opens the book panel instead.
#include <cstdint>
#include <vector>

#include "core/PanelBase.h"
#include "engine/base/Math.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; class Image; class Text; }

class AirPanel : public PanelBase {
public:
    static constexpr const char* kName = "AirPanel";
    static constexpr float kFallSeconds = 10.f;
    static constexpr float kPauseSeconds = 40.f;

    std::string PanelName() const override { return kName; }
    void OnInit() override;
    engine::Routine Inited() override;
    void OnShow(const PanelArgs& para) override;

    void OnClickAirButton();
    // The book offer from the reward list `temp`, leaving out the obtained books `UnlockSuit`.
    void OpenSuit(const std::vector<int32_t>& temp, const std::vector<int32_t>& UnlockSuit);
    // The offer of three random locked items.
    void OpenItem();
    void OnClickAdsButton();
    void OnItemClickBtn();
    // Reward of one book-offer video.
    void AdsCallBack();
    // Reward of the item-offer video.
    void AdsItemCallBack();
    void OnClickClose();
    // Back to the start, then a fall after the pause; again and again.
    void ResetAir();
    // While a side window (the web game, the contact window) is up the drop is out of sight
    // and its fall waits, so its landing opens nothing over or under that window.
    void Update() override;
    bool Covered() const { return covered_; }

    engine::NodeRef air, target;
    engine::Vec3 oldPos;
    engine::Ref<engine::CanvasGroup> SuitPanel;
    engine::Ref<engine::Image> show;
    engine::Ref<engine::Text> des, des1;
    int32_t testAB = 1;
    int32_t ran = 0;
    int32_t AdsseeNum = 0;
    std::vector<int32_t> kachaPool;
    std::vector<int32_t> ItemIdList;

private:
    // Twinkles the images under `path`, starting 0.3 s apart.
    engine::Routine Flash(std::vector<engine::Ref<engine::Image>> images);
    void StartFlash(const char* path);
    void Fall(float toY, float delay, std::function<void()> onArrival);
    void SetText(const char* path, int id);
    void Wire(const char* path, void (AirPanel::*action)());
    void Cover(bool covered);

    engine::TweenPtr fall_;  // the fall under way (or waiting out its pause)
    bool covered_ = false;
};
