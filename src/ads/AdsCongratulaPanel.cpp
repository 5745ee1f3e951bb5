/*
 * Plays the gift-box reveal of one unlocked item. Inited looks up the view's nodes and starts the
 * two endless ray spins; OnShow then picks the item's picture, resets the boxes and the button,
 * and queues one tween sequence on the closed box. That sequence calls Burst, which throws up the
 * cloud puffs and brings back the button, and later Open, which swaps the boxes and fades the
 * cloud. The item picture sits under the open box, so it stays hidden until Open.
 */
#include "ads/AdsCongratulaPanel.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "data/CommonData.h"
#include "data/DressJsonObject.h"
#include "data/LocalData.h"
#include "engine/motion/Sequence.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

using engine::Vec3;

namespace {

void SetText(engine::Text* text, int id) {
    if (!text) return;
    // An ID without a row logs an error and leaves the text as it was.
    if (const auto* row = CommonData::Instance().LanguageData.find(id)) text->text = row->text;
    else spdlog::error("AdsCongratulaPanel: text {} is not in the language table", id);
}

// A continuous spin of `degrees` every `seconds`, restarted from the current angle.
void Spin(engine::Node* node, float degrees, float seconds) {
    if (!node) return;
    // Two endless relative tweens on one node would add up, so the old one is killed first.
    node->GetWorld().tweens().Kill(node);
    engine::DOLocalRotate(*node, Vec3{0, 0, degrees}, seconds, engine::RotateMode::FastBeyond360)
        ->SetRelative()
        ->SetEase(engine::Ease::Linear)
        ->SetLoops(-1, engine::LoopType::Incremental);
}

// The category ID comes as a plain int or as either category enumeration.
std::optional<int> CategoryArg(const PanelArgs& para) {
    // The casts reduce both enumerations to a plain number, so dress and room must be told apart
    // by a separate argument. An absent value or one of another type gives nullopt.
    if (auto v = PanelArg<int>(para, 0)) return v;
    if (auto v = PanelArg<BigEquipType>(para, 0)) return int(*v);
    if (auto v = PanelArg<RoomMoveType>(para, 0)) return int(*v);
    return std::nullopt;
}

}  // namespace

void AdsCongratulaPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "Windows/AdsCongratulaWindow";
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasWindows;
}

engine::Routine AdsCongratulaPanel::Inited() {
    showImage = ViewComponent<engine::Image>("BG/OpenBox/item");
    OpenBox = FindInView("BG/OpenBox");
    Sun = FindInView("BG/Sun");
    Sun1 = FindInView("BG/Sun1");
    Box = FindInView("BG/Box");
    yun1 = ViewComponent<engine::Image>("BG/ExplodeEffect/1");
    yun2 = ViewComponent<engine::Image>("BG/ExplodeEffect/2");
    yun3 = ViewComponent<engine::Image>("BG/ExplodeEffect/3");
    ClickContinueText = ViewComponent<engine::Text>("OkBtn/clickContinueText");
    OkBtn = ViewComponent<engine::Button>("OkBtn");
    // The listener captures nothing and closes by name, so it holds no pointer to this panel.
    if (auto* ok = OkBtn.get()) ok->AddListener([] { PanelController::Instance().Close(kName); });

    Spin(Sun.get(), 180.f, 2.f);
    Spin(Sun1.get(), -180.f, 3.f);

    SetText(ViewComponent<engine::Text>("BG/Title/Text"), 10054);
    SetText(ClickContinueText.get(), 10066);
    co_await engine::NextFrame{};
}

void AdsCongratulaPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    LoadItemPicture(para);
    // Nothing to press until the box has burst.
    if (auto* ok = OkBtn.get()) Helper::SetActive(ok->node(), false);
    Helper::SetActive(OpenBox.get(), false);
    Helper::SetActive(Box.get(), true);

    engine::Node* box = Box.get();
    if (!box) return;
    auto seq = GetWorld().tweens().Sequence();
    // The four steps last 0.3 + 0.5 + 0.3 + 0.3 = 1.4 s, the value of kSquashSeconds, which is not
    // read here and has to be changed along with them. Burst therefore runs at 1.4 s and Open at
    // 1.7 s.
    seq->Append(engine::DOScale(*box, Vec3{1.3f, 0.6f, 1}, 0.3f));
    seq->Append(engine::DOScale(*box, Vec3{0.8f, 1.1f, 1}, 0.5f));
    seq->Append(engine::DOScale(*box, Vec3{1.1f, 0.8f, 1}, 0.3f));
    seq->Append(engine::DOScale(*box, Vec3{1, 1, 1}, 0.3f));
    seq->AppendCallback([this] { Burst(); });
    seq->AppendInterval(kOpenDelay);
    seq->AppendCallback([this] { Open(); });
    seq->SetTarget(box);
}

void AdsCongratulaPanel::LoadItemPicture(const PanelArgs& para) {
    auto category = CategoryArg(para);
    auto item = PanelArg<int>(para, 1);
    // A missing or zero third argument means a dress item: (3, 12) takes row 3 of DressPath and
    // picture "12" from that row's bundle, while (3, 12, 1) takes row 3 of RoomPath.
    bool isRoom = PanelArg<int>(para, 2).value_or(0) != 0;
    if (!category || !item) {
        spdlog::error("AdsCongratulaPanel: opened without a category and item ID");
        return;
    }
    CommonData& common = CommonData::Instance();
    const PathJsonObject* row = isRoom ? common.RoomPath.find(*category) : common.DressPath.find(*category);
    if (!row) {
        spdlog::error("AdsCongratulaPanel: no {} path row for category {}", isRoom ? "room" : "dress", *category);
        return;
    }
    auto& loader = LoaderManager::Instance().loader;
    engine::SpritePtr sprite = loader ? loader->GetSpriteFromAB(row->picName, std::to_string(*item)) : nullptr;
    if (!sprite) spdlog::error("AdsCongratulaPanel: no picture {} in bundle {}", *item, row->picName);
    // A null sprite is assigned too, so a failed load does not leave an earlier item's picture in
    // the box.
    if (auto* image = showImage.get()) image->sprite = sprite;
}

void AdsCongratulaPanel::Burst() {
    struct Puff {
        engine::Image* image;
        float startScale, alpha, endScale, seconds;
    };
    const Puff puffs[] = {{yun1.get(), 0.5f, 0.7f, 2.f, 0.2f},
                          {yun2.get(), 0.f, 0.8f, 2.f, 0.3f},
                          {yun3.get(), 0.f, 1.f, 1.5f, 0.6f}};
    auto& tweens = GetWorld().tweens();
    for (const Puff& p : puffs) {
        if (!p.image) continue;
        engine::Node& n = p.image->GetNode();
        // Tweens left from an earlier show must go before the start values are written, because
        // rewinding puts a tween's own start state back and a live one would overwrite them.
        tweens.Rewind(&n);
        tweens.Kill(&n);
        // The first puff starts flat in z, as drawn; the others from nothing.
        n.rect().localScale = Vec3{p.startScale, p.startScale, 0};
        p.image->color = engine::Color{1, 1, 1, p.alpha};
        engine::DOScale(n, p.endScale, p.seconds);
    }
    // The button returns 0.3 s before Open, so the panel can already be closed while the closed
    // box is still showing.
    if (auto* ok = OkBtn.get()) Helper::SetActive(ok->node(), true);
}

void AdsCongratulaPanel::Open() {
    Helper::SetActive(OpenBox.get(), true);
    Helper::SetActive(Box.get(), false);
    // Open comes 0.3 s after Burst: the first two puffs have finished growing by then, while the
    // third, which grows for 0.6 s, fades during the second half of its growth.
    const std::pair<engine::Image*, float> fades[] = {{yun1.get(), 0.5f}, {yun2.get(), 0.6f}, {yun3.get(), 0.7f}};
    for (auto [image, seconds] : fades) {
        if (image) engine::DOFade(*image, 0.f, seconds)->SetTarget(image->node());
    }
}
