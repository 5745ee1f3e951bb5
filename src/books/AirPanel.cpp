/*
 * Runs a gift that drops over the screen in a loop and turns a tap on it into a video offer.
 * Inited finds the nodes, reads the settings and starts the first Fall; each landing calls
 * ResetAir, which starts the next one. A tap opens either a book offer or an item offer, and the
 * matching payout callback gives the reward through the books functions. What is on offer stays in
 * member fields between the tap and the payout. Update watches for side windows and holds the fall
 * back through Cover.
 */
#include "books/AirPanel.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "ads/AdScenarioManager.h"
#include "books/BookCalls.h"
#include "books/BookPanel.h"
#include "books/BookRewardSuitPanel.h"
#include "core/Helper.h"
#include "core/SideWindows.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LocalPrefs.h"
#include "dressup/SelectData.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace {
constexpr const char* kTestAirAB = "TestAirAB";

// The setting is a "#"-separated list, so "101#102" yields 101 and 102. When it is missing the
// list is empty, no owned count is below zero, and OnClickAirButton goes to the item offer.
std::vector<int32_t> RewardList() {
    const auto* row = CommonData::Instance().GlobalTable.find("ShakingSuitReward");
    if (!row) {
        spdlog::warn("AirPanel: the global setting ShakingSuitReward is missing");
        return {};
    }
    return books::ParseIds(row->param1, "ShakingSuitReward");
}
}  // namespace

void AirPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "AirPanel";
}

void AirPanel::SetText(const char* path, int id) {
    if (auto* t = ViewComponent<engine::Text>(path)) t->text = books::LangText(id);
}

void AirPanel::Wire(const char* path, void (AirPanel::*action)()) {
    if (auto* b = ViewComponent<engine::Button>(path)) b->AddListener([this, action] { (this->*action)(); });
}

engine::Routine AirPanel::Inited() {
    testAB = LocalPrefs::Instance().GetInt(kTestAirAB, 1);
    if (testAB <= 0) {
        // No count of videos is fewer than one: a book for nothing would be a bug.
        spdlog::warn("AirPanel: TestAirAB is {}; one video per book", testAB);
        testAB = 1;
    }
    air = FindInView("Air");
    target = FindInView("Target");
    SuitPanel = ViewComponent<engine::CanvasGroup>("SuitPanel");
    show = ViewComponent<engine::Image>("SuitPanel/BG/show");
    des = ViewComponent<engine::Text>("SuitPanel/BG/Des");
    des1 = ViewComponent<engine::Text>("SuitPanel/window/Des");
    SetText("SuitPanel/BG/YesButton/Text", 10034);
    SetText("SuitPanel/BG/title/Text", 10064);
    SetText("SuitPanel/window/YesButton/Text", 10034);
    SetText("SuitPanel/window/title/Text", 10064);
    SetText("SuitPanel/window/ReceiveBtn/Text", 10066);
    // Read before any Fall moves the drop, since ResetAir puts it back here for every later fall.
    if (auto* drop = air.get()) oldPos = drop->LocalPosition();
    // Settled before the first Fall, which reads covered_: with a side window already up, the new
    // tween is paused as soon as it is made.
    Cover(SideWindows::AnyOpen());

    Wire("Air", &AirPanel::OnClickAirButton);
    Wire("SuitPanel/BG/YesButton", &AirPanel::OnClickAdsButton);
    Wire("SuitPanel/window/YesButton", &AirPanel::OnItemClickBtn);
    Wire("SuitPanel/BG/Close", &AirPanel::OnClickClose);
    Wire("SuitPanel/window/Close", &AirPanel::OnClickClose);
    // ReceiveBtn shares the close handler because AdsItemCallBack has already given the items by
    // the time it is shown.
    Wire("SuitPanel/window/ReceiveBtn", &AirPanel::OnClickClose);
    Helper::SetActive(FindInView("SuitPanel/window/ReceiveBtn"), false);
    Helper::SetActive(SuitPanel.get(), false);

    // First flight: in the first-box phase the drop comes right down and opens the book panel.
    if (CommonData::Instance().GameData().IsFirstOpenBox) {
        Fall(0.f, 0.f, [this] {
            books::OpenPanel(BookPanel::kName, {BookPanel::kFromAirDrop});
            ResetAir();
        });
    } else if (auto* stop = target.get()) {
        // Outside that phase the drop stops at the height of Target. Without a Target node nothing
        // falls here, and ResetAir starts no fall either.
        Fall(stop->LocalPosition().y, 0.f, [this] { ResetAir(); });
    }
    kachaPool.clear();
    StartFlash("SuitPanel/BG/star");
    StartFlash("Air/star");
    AdScenarioManager::Instance().RewardedVideoEntryAdScenario(AdRewardScene::AirPanel);
    co_await engine::NextFrame{};
}

void AirPanel::OnShow(const PanelArgs& para) { PanelBase::OnShow(para); }

// Only y changes; x and z keep the values the drop has at the call. Without the Air node no tween
// is made and onArrival is not called.
void AirPanel::Fall(float toY, float delay, std::function<void()> onArrival) {
    engine::Node* drop = air.get();
    if (!drop) return;
    engine::Vec3 from = drop->LocalPosition();
    auto tween = engine::DOLocalMove(*drop, {from.x, toY, from.z}, kFallSeconds);
    tween->SetEase(engine::Ease::Linear).OnComplete(std::move(onArrival));
    if (delay > 0) tween->SetDelay(delay);
    // Kept so that Cover can pause and resume it. A tween made while covered has to be stopped
    // here, because Cover acts only when the covered state changes.
    fall_ = tween;
    if (covered_) fall_->Pause();
}

void AirPanel::Update() {
    Cover(SideWindows::AnyOpen());
    // Kept out of sight: the panel's own showing may come after the cover began.
    engine::Node* root = panelTransform.get();
    auto* group = root && covered_ ? root->GetComponent<engine::CanvasGroup>() : nullptr;
    // Cover returns early while nothing changes, so a root shown again in the meantime is hidden
    // here. A root without a CanvasGroup cannot be checked and is hidden again each frame.
    if (covered_ && (!group || group->alpha > 0 || group->blocksRaycasts)) Helper::SetActive(root, false);
}

void AirPanel::Cover(bool covered) {
    // Update calls this each frame; only a change may pass, or the log line and the pausing would
    // repeat every time.
    if (covered == covered_) return;
    covered_ = covered;
    spdlog::info("AirPanel: {}", covered ? "a side window is up; the drop waits" : "the drop goes on");
    Helper::SetActive(panelTransform.get(), !covered);
    // fall_ is still null when Inited calls this ahead of the first Fall, and a tween that has
    // ended is left alone.
    if (!fall_ || !fall_->IsActive()) return;
    if (covered) fall_->Pause();
    else fall_->Play();
}

// Landings, taps, payouts and closing all restart the cycle here. An untouched drop that starts at
// 0 s lands at 10 s, then waits 40 s and falls for 10 s, landing again at 60 s and 110 s.
void AirPanel::ResetAir() {
    engine::Node* drop = air.get();
    engine::Node* stop = target.get();
    if (!drop || !stop) return;
    // The old tween goes first: left running, it would write its own positions over oldPos while
    // the new fall moves the same node.
    GetWorld().tweens().Kill(drop);
    drop->SetLocalPosition(oldPos);
    Fall(stop->LocalPosition().y, kPauseSeconds, [this] { ResetAir(); });
}

void AirPanel::StartFlash(const char* path) {
    std::vector<engine::Image*> found;
    if (auto* root = FindInView(path)) root->GetComponentsInChildren(found);
    // Flash waits between images and one may be destroyed meanwhile; a Ref can be asked again
    // after each wait, a raw pointer cannot.
    std::vector<engine::Ref<engine::Image>> images(found.begin(), found.end());
    StartCoroutine(Flash(std::move(images)));
}

// Three images begin at 0.3, 0.6 and 0.9 s, each fading out and back in 0.5 s steps without end.
// The tween's target is the image's own node, not the drop that ResetAir hands to Kill.
engine::Routine AirPanel::Flash(std::vector<engine::Ref<engine::Image>> images) {
    for (auto& ref : images) {
        co_await engine::Seconds{0.3f};
        if (auto* image = ref.get()) {
            engine::DOFade(*image, 0.f, 0.5f)->SetLoops(-1, engine::LoopType::Yoyo).SetTarget(image->node());
        }
    }
}

void AirPanel::OnClickAirButton() {
    if (CommonData::Instance().GameData().IsFirstOpenBox) {
        books::OpenPanel(BookPanel::kName, {BookPanel::kFromAirDrop});
        Helper::SetActive(SuitPanel.get(), false);
        ResetAir();
        return;
    }
    // Each tap starts a new offer, so videos watched for an offer closed earlier do not carry
    // over.
    AdsseeNum = 0;
    ResetAir();
    const auto owned = CommonData::Instance().GameData().GetADSDressSuit();
    const auto list = RewardList();
    // A comparison of counts, as designed: books obtained outside the list count too.
    if (owned.size() < list.size()) OpenSuit(list, owned);
    else OpenItem();
}

void AirPanel::OpenSuit(const std::vector<int32_t>& temp, const std::vector<int32_t>& UnlockSuit) {
    Helper::SetActive(FindInView("SuitPanel/BG"), true);
    Helper::SetActive(FindInView("SuitPanel/window"), false);
    kachaPool.clear();
    const auto& books = CommonData::Instance().BookTable;
    // With 101, 102 and 103 listed and 102 obtained, the pool ends as 101 and 103, provided both
    // are books in the table.
    for (int32_t id : temp) {
        if (std::find(UnlockSuit.begin(), UnlockSuit.end(), id) != UnlockSuit.end()) continue;
        // Granting a row that is not a book would give nothing for the player's videos.
        const BookJsonObject* row = books.find(id);
        if (!row || row->isSuit != SuitType::Suit) {
            spdlog::warn("AirPanel: ShakingSuitReward lists {}, which is not a book; skipped", id);
            continue;
        }
        kachaPool.push_back(id);
    }
    if (kachaPool.empty()) {
        books::Toast(10071);
        return;
    }
    // An index into kachaPool, not a book ID. AdsCallBack uses it to grant the book pictured now,
    // so the pool must keep its order until the payout.
    ran = GetWorld().random().Range(0, int(kachaPool.size()));
    if (auto* image = show.get()) image->sprite = books::Sprite("book", std::to_string(kachaPool[ran]));
    if (auto* t = des.get()) t->text = books::FormatText(books::LangText(10253), AdsseeNum, testAB);
    Helper::SetActive(SuitPanel.get(), true);
}

void AirPanel::OpenItem() {
    Helper::SetActive(FindInView("SuitPanel/BG"), false);
    Helper::SetActive(FindInView("SuitPanel/window"), true);
    // A new offer, whatever the last one ended with: its title and the video button, not
    // the "Claim" that closed the last one.
    SetText("SuitPanel/window/title/Text", 10064);
    Helper::SetActive(FindInView("SuitPanel/window/ReceiveBtn"), false);
    Helper::SetActive(SuitPanel.get(), true);
    ItemIdList = SelectData::Instance().GetRadomUnlockId(3);
    if (auto* t = des1.get()) t->text = books::FormatText(books::LangText(10253), 0, testAB);
    CommonData& common = CommonData::Instance();
    engine::Node* list = FindInView("SuitPanel/window/ItemList");
    // The slots come from the view and the IDs from SelectData, so their counts may differ: with
    // two IDs and three slots, the third image is disabled.
    for (size_t i = 0; list && i < list->Children().size(); ++i) {
        engine::Node* slot = list->Children()[i]->Find("show");
        auto* image = slot ? slot->GetComponent<engine::Image>() : nullptr;
        if (!image) continue;
        // Cleared first, so that a failed table lookup leaves no picture from the last offer.
        image->sprite = nullptr;
        image->enabled = i < ItemIdList.size();
        if (i >= ItemIdList.size()) continue;
        const DressJsonObject* item = common.DressTableData().find(ItemIdList[i]);
        const PathJsonObject* path = item ? common.DressPath.find(int(item->BigEquipTypeID)) : nullptr;
        if (path) image->sprite = books::Sprite(path->picName, std::to_string(ItemIdList[i]));
    }
}

void AirPanel::OnClickAdsButton() {
    // The payout may come after the panel is gone; the callback asks the Ref first and then does
    // nothing.
    engine::Ref<AirPanel> self(this);
    books::PlayRewarded([self] { if (auto* p = self.get()) p->AdsCallBack(); }, "AirDrop");
}

void AirPanel::OnItemClickBtn() {
    engine::Ref<AirPanel> self(this);
    books::PlayRewarded([self] { if (auto* p = self.get()) p->AdsItemCallBack(); }, "AirDrop");
}

void AirPanel::AdsCallBack() {
    // An empty pool is caught too: its size is 0, so every index fails and no video is counted.
    if (ran < 0 || size_t(ran) >= kachaPool.size()) {
        spdlog::error("AirPanel: a book video paid out with no book on offer");
        return;
    }
    ++AdsseeNum;
    CommonData& common = CommonData::Instance();
    GameData& game = common.GameData();
    const int32_t b = kachaPool[ran];
    // With testAB at 3, the first two payouts only raise the count in the text and the third
    // grants the book.
    if (AdsseeNum >= testAB) {
        Helper::SetActive(SuitPanel.get(), false);
        if (const BookJsonObject* book = common.BookTable.find(b)) {
            for (int32_t id : book->group.suitId) books::UnlockDressItem(id);
        }
        // Comes before RechooseTarget below, which looks for a book not yet obtained; otherwise
        // the book just granted could be chosen again.
        books::MarkObtained(b);
        RewardInfo info;
        info.showImage = books::Sprite("book", std::to_string(b));
        info.RewardID = b;
        info.isBox = true;
        books::OpenPanel(BookRewardSuitPanel::kName, {info});
        auto& counters = EventTempData::Instance();
        counters.SetSuitUnlockNum(counters.SuitUnlockNum() + 1);
    }
    if (auto* t = des.get()) t->text = books::FormatText(books::LangText(10253), AdsseeNum, testAB);
    // Each video for the target book restarts its countdown; granting it moves it on.
    if (game.TargetBook && game.TargetBook->ID == b) books::RechooseTarget();
    ResetAir();
}

void AirPanel::AdsItemCallBack() {
    // This one payout gives every offered item. The window stays open, with ReceiveBtn in view,
    // until the player closes it.
    for (int32_t id : ItemIdList) books::UnlockDressItem(id);
    if (auto* t = des1.get()) t->text.clear();
    Helper::SetActive(FindInView("SuitPanel/window/ReceiveBtn"), true);
    SetText("SuitPanel/window/title/Text", 10054);
    ResetAir();
}

// Closing restarts the drop as well, so the next fall begins 40 s after the close, not after the
// tap.
void AirPanel::OnClickClose() {
    Helper::SetActive(SuitPanel.get(), false);
    ResetAir();
}
