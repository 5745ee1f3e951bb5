/*
 * Presents a granted book and leads the player on to its entry in the book panel. Inited finds the
 * widgets and sets what is the same for each showing: the texts, the close action and the endless
 * spin. OnShow relies on those references when it applies the RewardInfo it was given.
 */
#include "books/BookRewardSuitPanel.h"

#include <spdlog/spdlog.h>

#include "books/BookCalls.h"
#include "books/BookPanel.h"
#include "core/Helper.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

void BookRewardSuitPanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "Windows/BookRewardSuitPanel";
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasWindows;
}

engine::Routine BookRewardSuitPanel::Inited() {
    AdsButton = ViewComponent<engine::Button>("BG/YesButton");
    DefaultButton = ViewComponent<engine::Button>("BG/defaultButton");
    AdsButtonText = ViewComponent<engine::Text>("BG/YesButton/Text");
    defaultText = ViewComponent<engine::Text>("BG/defaultButton/Text");
    shan = FindInView("BG/shan");
    if (auto* b = DefaultButton.get()) b->AddListener([] { books::ClosePanel(kName); });
    if (auto* t = AdsButtonText.get()) t->text = books::LangText(10066);
    if (auto* t = ViewComponent<engine::Text>("BG/Des")) t->text = books::LangText(10086);
    if (auto* t = ViewComponent<engine::Text>("BG/title/Text")) t->text = books::LangText(10067);
    if (auto* glow = shan.get()) {
        // One full turn every two seconds, without end. FastBeyond360 allows a whole turn where
        // the shortest way to 360 degrees would be no movement, and the linear ease keeps the
        // speed even where one loop meets the next.
        engine::DOLocalRotate(*glow, {0, 0, 360}, 2.f, engine::RotateMode::FastBeyond360)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
    }
    co_await engine::NextFrame{};
}

void BookRewardSuitPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    if (auto info = PanelArg<RewardInfo>(para, 0)) ri = *info;
    else spdlog::error("BookRewardSuitPanel: opened without a RewardInfo");
    if (auto* show = ViewComponent<engine::Image>("BG/show")) {
        show->sprite = ri.showImage;
        if (ri.showImage) show->SetNativeSize();
    }
    if (auto* b = DefaultButton.get()) Helper::SetActive(b->node(), false);
    if (auto* yes = AdsButton.get()) {
        yes->GetNode().SetLocalPosition(engine::Vec3{0, -471, 0});
        // Cleared first, so that showing the window again does not stack a second listener leading
        // to an earlier book.
        yes->RemoveAllListeners();
        // Copied into the listener, which therefore needs nothing from this window after closing
        // it.
        const int book = ri.RewardID;
        yes->AddListener([book] {
            books::ClosePanel(kName);
            books::OpenPanel(BookPanel::kName, {BookPanel::kFromDress, book});
        });
    }
    if (ri.isBox) {
        Helper::SetActive(FindInView("BG/Des"), false);
        Helper::SetActive(FindInView("BG/YesButton/ads"), false);
        if (auto* t = AdsButtonText.get()) t->GetNode().SetLocalPosition(engine::Vec3{18, 0.9f, 0});
    }
}

void BookRewardSuitPanel::CloseAnimation() {
    // Plays no animation: the content is hidden and the panel object destroyed straight away.
    Helper::SetActive(canvasGroup.get(), false);
    DestroyThisPanelObj();
}
