#pragma once
// Announces a book the air drop has just granted: its cover under a spinning glow, and one
// button leading to that book in the book panel. Opened with one RewardInfo.
#include <cstdint>

#include "core/PanelBase.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Node.h"

namespace engine { class Button; class Text; }

// The message handed to the window.
struct RewardInfo {
    engine::SpritePtr showImage;  // the book's cover
    int32_t RewardID = 0;         // the obtained book
    bool isBox = false;           // the air-drop layout (no video mark, no description)
};

class BookRewardSuitPanel : public PanelBase {
public:
    static constexpr const char* kName = "BookRewardSuitPanel";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    engine::Routine Inited() override;
    // para[0] the RewardInfo.
    void OnShow(const PanelArgs& para) override;
    void CloseAnimation() override;

    engine::Ref<engine::Button> AdsButton, DefaultButton;
    engine::Ref<engine::Text> AdsButtonText, defaultText;
    engine::NodeRef shan;
    RewardInfo ri;
};
