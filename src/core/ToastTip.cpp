/*
 * Shows one short message, slides it into place and closes it by timer. OnShow picks the text and
 * records in textMissing_ whether the ID lookup failed; OpenAnimation must run after it, as it
 * reads that flag and either closes at once or starts the slide, whose end starts the close timer.
 * CancelClose stops both for a new showing or on destruction.
 */
#include "core/ToastTip.h"

#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/PanelController.h"
#include "data/CommonData.h"
#include "engine/motion/Timers.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

void ToastTip::OnInit() {
    PanelBase::OnInit();
    PanelPath = AssetsPath::Toast;
    cacheType = CacheType::Cache;
    panelOrder = PanelOrder::CanvasTips;
}

void ToastTip::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    textMissing_ = false;
    auto* text = ViewComponent<engine::Text>("Text");
    auto type = PanelArg<ToastType>(para, 0);
    if (!text || !type) return;
    if (*type == ToastType::Text) {
        text->text = PanelArg<std::string>(para, 1).value_or("");
        return;
    }
    auto id = PanelArg<int>(para, 1);
    const LanguageJsonObject* row = id ? CommonData::Instance().LanguageData.find(*id) : nullptr;
    if (!row) {
        // The showing stops here: no slide, and never the previous toast's text.
        spdlog::error("ToastTip: text {} is not in the language table; no toast", id ? std::to_string(*id) : "(none)");
        textMissing_ = true;
        return;
    }
    text->text = row->text;
}

void ToastTip::CancelClose() {
    if (slide_) slide_->Kill();
    slide_.reset();
    // A closeTimer_ of 0 means no timer.
    if (closeTimer_) GetWorld().timers().Cancel(closeTimer_);
    closeTimer_ = 0;
}

void ToastTip::OpenAnimation() {
    PanelBase::OpenAnimation();
    // An earlier showing must not close this one: a toast shown at 0 s would go at 1.1 s, but
    // reopened at 0.8 s it stays until 1.9 s.
    CancelClose();
    if (textMissing_) {
        PanelController::Instance().Close(kName);
        return;
    }
    engine::Node* view = panelTransform.get();
    if (!view) return;
    engine::World& world = GetWorld();
    view->SetLocalPosition(engine::Vec2{0, -300});
    world.tweens().PlayForward(view);
    engine::Ref<engine::Behaviour> self(this);
    slide_ = engine::DOLocalMove(*view, {0, 0, view->LocalPosition().z}, 0.1f);
    slide_->OnComplete([this, self, &world] {
        if (!self) return;
        // The timer is owned by this panel, so OnDestroy can cancel it; self covers a callback
        // that comes after the panel is gone.
        closeTimer_ = world.timers().After(kShowSeconds, [self] {
            if (self) PanelController::Instance().Close(kName);
        }, this);
    });
}

void ToastTip::OnDestroy() {
    CancelClose();
    GetWorld().timers().CancelAll(this);
}
