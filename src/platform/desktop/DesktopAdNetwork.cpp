/*
 * Simulates an ad network inside the game's own scene: a full-screen timed overlay for rewarded
 * videos and interstitials, and a banner at the top. A Load call stores the listeners and starts a
 * delay; Update, driven each frame by a component on the ad layer, turns the unit ready, reports
 * it loaded and moves a running video forward. One video runs at a time, held in showing_, and
 * both the close button and the timer end it through Finish, which reports reward and close. The
 * fill mode decides whether units load and how a video ends.
 */
#include "platform/desktop/DesktopAdNetwork.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace platform {

using namespace engine;

// Matching is exact and case-sensitive; an unknown word returns false and leaves `out` as it was,
// so a caller's default survives.
bool ParseAdFill(const std::string& text, AdFill& out) {
    if (text == "ask") out = AdFill::Ask;
    else if (text == "fill") out = AdFill::Fill;
    else if (text == "nofill") out = AdFill::NoFill;
    else if (text == "close-early") out = AdFill::CloseEarly;
    else return false;
    return true;
}

namespace {

constexpr float kProgressWidth = 800.f;

// Drives the network from the frame loop and keeps its layer above every canvas.
class AdsLayerDriver : public Behaviour {
public:
    DesktopAdNetwork* network = nullptr;
    void Update() override {
        if (!network) return;
        if (GetNode().SiblingIndex() != int(GetNode().Parent()->ChildCount()) - 1) GetNode().SetAsLastSibling();
        // Wide screens fit by height, as the game's own canvases do, so the banner and the
        // video keep their phone size instead of growing with the window's width.
        if (auto* scaler = GetNode().GetComponent<CanvasScaler>()) {
            Vec2 screen = GetWorld().ScreenSize();
            // For example, 1920 x 1080 gives 1.78 and matches height (1), while 1080 x 1920 gives
            // 0.56 and matches width (0). The height is tested first, so a zero never divides.
            scaler->matchWidthOrHeight = screen.y > 0 && screen.x / screen.y >= 0.75f ? 1.f : 0.f;
        }
        network->Update(GetWorld().time().deltaTime);
    }
    const char* TypeName() const override { return "AdsLayerDriver"; }
};

NodePtr Stretch(Node& parent, const char* name) {
    NodePtr n = parent.CreateChild(name);
    n->rect().anchorMin = {0, 0};
    n->rect().anchorMax = {1, 1};
    n->rect().sizeDelta = {0, 0};
    return n;
}

Text* AddText(Node& parent, const char* name, Vec2 anchoredPos, Vec2 size, int fontSize, Color color) {
    NodePtr n = parent.CreateChild(name);
    n->rect().anchoredPosition = anchoredPos;
    n->rect().sizeDelta = size;
    auto* t = n->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

}  // namespace

DesktopAdNetwork::DesktopAdNetwork(World& world, AdFill fill) : world_(world), fill_(fill) { BuildViews(); }

DesktopAdNetwork::~DesktopAdNetwork() {
    if (Node* layer = layer_.get()) {
        // The driver keeps a plain pointer to this object, so it is cut before the layer is
        // destroyed: an Update that still reached the driver would otherwise call into a dead
        // network.
        if (auto* d = layer->GetComponent<AdsLayerDriver>()) d->network = nullptr;
        layer->Destroy();
    }
}

void DesktopAdNetwork::BuildViews() {
    NodePtr layer = world_.CreateNode("AdsLayer");
    layer->AddComponent<Canvas>()->sortingOrder = 100;
    layer->AddComponent<CanvasScaler>();
    layer->AddComponent<AdsLayerDriver>()->network = this;
    layer_ = layer;

    NodePtr overlay = Stretch(*layer, "Video");
    overlay->AddComponent<Image>()->color = Color::Bytes(30, 22, 40, 235);
    // Built once and kept: the overlay is hidden through its group, not removed, and lets clicks
    // through while hidden. SetOverlayVisible flips all three values together.
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    overlay_ = overlay;
    // The "video": a lighter screen with an ad badge, the countdown and a progress bar.
    NodePtr screen = overlay->CreateChild("Screen");
    screen->rect().anchoredPosition = {0, 60};
    screen->rect().sizeDelta = {940, 700};
    screen->AddComponent<Image>()->color = Color::Bytes(74, 52, 96);
    NodePtr badge = screen->CreateChild("Badge");
    badge->rect().anchorMin = badge->rect().anchorMax = {0, 1};
    badge->rect().pivot = {0, 1};
    badge->rect().anchoredPosition = {24, -24};
    badge->rect().sizeDelta = {110, 60};
    badge->AddComponent<Image>()->color = Color::Bytes(255, 206, 92);
    AddText(*badge, "Label", {0, 0}, {110, 60}, 36, Color::Bytes(74, 52, 96))->text = "Ad";
    title_ = AddText(*overlay, "Title", {0, 260}, {900, 120}, 64, Color::White());
    title_->bold = true;
    countdown_ = AddText(*overlay, "Countdown", {0, 40}, {900, 240}, 150, Color::Bytes(255, 200, 220));
    countdown_->bold = true;
    // The closing words are far wider than the digits: they shrink into the box rather than
    // spill over the title.
    countdown_->bestFit = true;
    NodePtr progress = overlay->CreateChild("Progress");
    progress->rect().anchoredPosition = {0, -200};
    progress->rect().sizeDelta = {kProgressWidth, 28};
    progress->AddComponent<Image>()->color = Color::Bytes(255, 255, 255, 50);
    NodePtr fillBar = progress->CreateChild("Fill");
    fillBar->rect().anchorMin = {0, 0};
    fillBar->rect().anchorMax = {0, 1};
    fillBar->rect().pivot = {0, 0.5f};
    fillBar->rect().sizeDelta = {0, 0};
    fillBar->AddComponent<Image>()->color = Color::Bytes(255, 127, 168);
    progressFill_ = fillBar;

    NodePtr close = overlay->CreateChild("Close");
    close->rect().anchorMin = close->rect().anchorMax = {1, 1};
    close->rect().pivot = {1, 1};
    close->rect().anchoredPosition = {-40, -60};
    close->rect().sizeDelta = {260, 110};
    close->AddComponent<Image>()->color = Color::Bytes(255, 200, 220);
    close->AddComponent<Button>()->AddListener([this] { CloseShowing(); });
    closeLabel_ = AddText(*close, "Label", {0, 0}, {260, 110}, 44, Color::Bytes(90, 61, 92));
    closeLabel_->text = "Close";
    closeLabel_->bold = true;

    NodePtr banner = layer->CreateChild("Banner");
    banner->rect().anchorMin = banner->rect().anchorMax = {0.5f, 1};
    banner->rect().pivot = {0.5f, 1};
    // A phone banner (320 x 50 points) at this canvas's scale; it leaves the corner buttons free.
    banner->rect().sizeDelta = {720, 112};
    banner->AddComponent<Image>()->color = Color::Bytes(255, 250, 235);
    auto* bannerGroup = banner->AddComponent<CanvasGroup>();
    bannerGroup->alpha = 0;
    // Not switched on even while the banner shows, so clicks pass to the game beneath it.
    bannerGroup->blocksRaycasts = false;
    Text* bannerText = AddText(*banner, "Label", {0, 0}, {700, 100}, 34, Color::Bytes(120, 90, 60));
    bannerText->text = "Desktop banner ad - your brand here";
    // Drawn above every canvas, the banner lays the windows' dimming over itself.
    NodePtr shade = Stretch(*banner, "Shade");
    auto* shadeImage = shade->AddComponent<Image>();
    shadeImage->color = Color::Bytes(0, 0, 0, 0);
    shadeImage->raycastTarget = false;
    banner_shade_ = shade;
    banner_view_ = banner;
}

// Takes effect even during a video, as Update reads the mode every frame. Under NoFill a unit that
// was ready stays so, but the ready checks answer false until the mode changes again.
void DesktopAdNetwork::SetFill(AdFill fill) {
    fill_ = fill;
    spdlog::info("desktop ads: fill mode now {}", int(fill));
}

AdInfo DesktopAdNetwork::InfoFor(const std::string& unit) const { return {unit, "desktop", "", 0.0}; }

void DesktopAdNetwork::SetDelayedLoading(bool on) { spdlog::info("desktop ads: delayed loading {}", on ? "on" : "off"); }

// Scene and position are ignored; the banner keeps its top-centre place from BuildViews. Loading
// again replaces the listeners and restarts the delay.
void DesktopAdNetwork::LoadBanner(const std::string& unit, const std::string&, bool, BannerPosition, BannerListeners l) {
    banner_ = {unit, true, kLoadDelay, false};
    bannerListeners_ = std::move(l);
}

// Only records the wish, so it may come before the load has finished; Update shows the banner once
// both hold.
void DesktopAdNetwork::ShowBanner(const std::string&) {
    bannerWanted_ = true;
}

void DesktopAdNetwork::HideBanner(const std::string&) { bannerWanted_ = false; }

bool DesktopAdNetwork::BannerVisible() const { return bannerWanted_ && banner_.ready; }

void DesktopAdNetwork::LoadRewarded(const std::string& unit, bool, RewardedListeners l) {
    rewarded_ = {unit, true, kLoadDelay, false};
    rewardedListeners_ = std::move(l);
}

// The unit name is not compared: there is one rewarded slot, holding whatever was loaded last.
bool DesktopAdNetwork::IsRewardedReady(const std::string&) { return fill_ != AdFill::NoFill && rewarded_.ready; }

void DesktopAdNetwork::LoadInterstitial(const std::string& unit, bool, InterstitialListeners l) {
    interstitial_ = {unit, true, kLoadDelay, false};
    interstitialListeners_ = std::move(l);
}

bool DesktopAdNetwork::IsInterstitialReady(const std::string&) { return fill_ != AdFill::NoFill && interstitial_.ready; }

// Refused while a video runs or the slot is not ready; the caller then hears onShowFailed with
// code 1 within the same call, and a running video is untouched.
void DesktopAdNetwork::ShowRewarded(const std::string& unit, const std::string& scene) {
    if (showing_ != Showing::None || !IsRewardedReady(unit)) {
        if (rewardedListeners_.onShowFailed) Guard("ads", [&] { rewardedListeners_.onShowFailed(InfoFor(unit), {1, "not ready"}); });
        return;
    }
    spdlog::info("desktop ads: rewarded video starts (scene {})", scene);
    showing_ = Showing::Rewarded;
    // Uses up the loaded ad. untilReady is already -1 from the last load, which makes the next
    // Tick start a reload while this video is still playing.
    rewarded_.ready = false;
    elapsed_ = 0;
    // Cleared for each rewarded show, or the reward of the video before would be paid again on an
    // early close.
    paid_ = false;
    title_->text = "Rewarded video";
    SetOverlayVisible(true);
    // Sent last, when the overlay and the state are set, so a listener that asks for another video
    // is refused rather than nested.
    if (rewardedListeners_.onImpression) Guard("ads", [&] { rewardedListeners_.onImpression(InfoFor(unit)); });
}

void DesktopAdNetwork::ShowInterstitial(const std::string& unit, const std::string& scene) {
    if (showing_ != Showing::None || !IsInterstitialReady(unit)) {
        if (interstitialListeners_.onShowFailed)
            Guard("ads", [&] { interstitialListeners_.onShowFailed(InfoFor(unit), {1, "not ready"}); });
        return;
    }
    spdlog::info("desktop ads: interstitial starts (scene {})", scene);
    showing_ = Showing::Interstitial;
    interstitial_.ready = false;
    // paid_ is left alone here: Finish looks at it for rewarded videos only.
    elapsed_ = 0;
    title_->text = "Advertisement";
    SetOverlayVisible(true);
    if (interstitialListeners_.onImpression) Guard("ads", [&] { interstitialListeners_.onImpression(InfoFor(unit)); });
}

void DesktopAdNetwork::RewardedScenarioEntry(const std::string& unit, const std::string& scene) {
    spdlog::info("desktop ads: rewarded scenario '{}' on {}", scene, unit.empty() ? "-" : "unit");
}

void DesktopAdNetwork::InterstitialScenarioEntry(const std::string& unit, const std::string& scene) {
    spdlog::info("desktop ads: interstitial scenario '{}' on {}", scene, unit.empty() ? "-" : "unit");
}

void DesktopAdNetwork::SetOverlayVisible(bool visible) {
    Node* overlay = overlay_.get();
    if (!overlay) return;
    auto* g = overlay->GetComponent<CanvasGroup>();
    g->alpha = visible ? 1.f : 0.f;
    g->blocksRaycasts = visible;
    g->interactable = visible;
}

// Steps one unit's loading. Under NoFill the remaining delay freezes, and it resumes when the mode
// changes.
void DesktopAdNetwork::Tick(Unit& unit, float dt, const std::function<void()>& onReady) {
    if (!unit.requested || unit.ready || fill_ == AdFill::NoFill) return;
    if (unit.untilReady < 0) unit.untilReady = kLoadDelay;  // reload after a show
    unit.untilReady -= dt;
    if (unit.untilReady <= 0) {
        // The state is settled before the callback, so a listener may show the ad straight away:
        // the -1 then marks the slot for a reload.
        unit.ready = true;
        unit.untilReady = -1;
        if (onReady) Guard("ads", onReady);
    }
}

void DesktopAdNetwork::Update(float dt) {
    Tick(banner_, dt, [this] { if (bannerListeners_.onLoaded) bannerListeners_.onLoaded(InfoFor(banner_.id)); });
    Tick(rewarded_, dt, [this] { if (rewardedListeners_.onLoaded) rewardedListeners_.onLoaded(InfoFor(rewarded_.id)); });
    Tick(interstitial_, dt,
         [this] { if (interstitialListeners_.onLoaded) interstitialListeners_.onLoaded(InfoFor(interstitial_.id)); });

    if (Node* b = banner_view_.get()) {
        auto* g = b->GetComponent<CanvasGroup>();
        // The banner gives way while a video plays and comes back by itself afterwards, as
        // bannerWanted_ is not changed.
        g->alpha = BannerVisible() && showing_ == Showing::None ? 1.f : 0.f;
        if (Node* shade = banner_shade_.get()) {
            auto* img = shade->GetComponent<Image>();
            // Written only on change: a new colour redraws the banner.
            if (Color c = g->alpha > 0 ? ScreenShade(world_) : Color{0, 0, 0, 0}; img->color != c) img->color = c;
        }
    }
    if (showing_ == Showing::None) return;

    elapsed_ += dt;
    float left = std::max(0.f, kVideoSeconds - elapsed_);
    // Capped at 1 because elapsed_ keeps growing in Ask mode while the end screen waits. Halfway
    // through the video the bar is 400 of 800 wide.
    if (Node* bar = progressFill_.get()) bar->rect().sizeDelta.x = kProgressWidth * std::min(1.f, elapsed_ / kVideoSeconds);
    if (fill_ == AdFill::CloseEarly && elapsed_ >= kEarlyCloseSeconds && left > 0) {
        Finish(true);
        return;
    }
    if (left > 0) {
        // Rounded up: 4.2 seconds left shows 5, 0.3 shows 1, and 0 is never shown.
        countdown_->text = std::to_string(int(std::ceil(left)));
        closeLabel_->text = "Close";
        return;
    }
    if (showing_ == Showing::Rewarded && !paid_) {
        // Earned now, reported when the viewer closes: the close then finds the reward
        // already in, as with a phone SDK that reports both together.
        paid_ = true;
        spdlog::info("desktop ads: rewarded video watched to the end");
    }
    countdown_->text = showing_ == Showing::Rewarded ? "Reward earned!" : "Thanks for watching";
    closeLabel_->text = "Done";
    // Ask leaves the end screen up until the player presses the button, coming through here each
    // frame; the other modes close in the frame the video ends.
    if (fill_ != AdFill::Ask) Finish(false);
}

// Uses the same limit as Update: a press on the end screen, with elapsed_ at or past
// kVideoSeconds, is a normal close, and anything before it is early.
void DesktopAdNetwork::CloseShowing() {
    if (showing_ == Showing::None) return;
    Finish(elapsed_ < kVideoSeconds);
}

void DesktopAdNetwork::Finish(bool closedEarly) {
    // The kind is copied and the state cleared before the listeners run, so one that starts
    // another video from onClosed is not refused because of this one.
    Showing was = showing_;
    showing_ = Showing::None;
    SetOverlayVisible(false);
    if (was == Showing::Rewarded) {
        if (closedEarly) spdlog::info("desktop ads: rewarded video closed early, no reward");
        // paid_ alone decides the reward; closedEarly only feeds the log line. The reward goes out
        // before the close, so a close handler can already count on it.
        if (paid_ && rewardedListeners_.onReward)
            Guard("ads", [&] { rewardedListeners_.onReward(InfoFor(rewarded_.id)); });
        if (rewardedListeners_.onClosed) Guard("ads", [&] { rewardedListeners_.onClosed(InfoFor(rewarded_.id)); });
    } else if (was == Showing::Interstitial) {
        if (interstitialListeners_.onClosed)
            Guard("ads", [&] { interstitialListeners_.onClosed(InfoFor(interstitial_.id)); });
    }
}

// Answers true for every class name, so callers can go on to CallStatic, which only logs.
bool DesktopPlatformBridge::Open(const std::string& className) {
    spdlog::info("platform bridge: {} (desktop: calls are logged)", className);
    return true;
}

void DesktopPlatformBridge::CallStatic(const std::string& method, bool value) {
    spdlog::info("platform bridge: {}({})", method, value);
}

}  // namespace platform
