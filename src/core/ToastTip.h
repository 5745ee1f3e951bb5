#pragma once
// The short message that slides in on the top layer and closes itself after a second;
// a new toast while one is up reuses it with the new text.
#include <cstdint>

#include "core/PanelBase.h"
#include "engine/motion/Tween.h"

enum class ToastType : int32_t {
    LangID = 0,  // para[1] (int): a text ID of the language table
    Text = 1,    // para[1] (string): the text itself
};

class ToastTip : public PanelBase {
public:
    static constexpr const char* kName = "ToastTip";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    // para[0] (ToastType), para[1] (int text ID or std::string text).
    void OnShow(const PanelArgs& para) override;
    void OpenAnimation() override;
    void OnDestroy() override;

    // Seconds the toast stays after sliding in.
    static constexpr float kShowSeconds = 1.f;

private:
    void CancelClose();

    engine::TweenPtr slide_;
    uint64_t closeTimer_ = 0;
    bool textMissing_ = false;  // this showing's text ID is not in the language table
};
