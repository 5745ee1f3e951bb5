#pragma once
// The short celebration after a rewarded video unlocked one dress or room item: a gift
// box squashes and stretches, bursts in a cloud and shows the item.
#include "core/PanelBase.h"
#include "engine/scene/Node.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class AdsCongratulaPanel : public PanelBase {
public:
    static constexpr const char* kName = "AdsCongratulaPanel";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    engine::Routine Inited() override;
    // para[0] category ID (int, BigEquipType or RoomMoveType), para[1] item ID (int),
    // para[2] (int) non-zero for a room item.
    void OnShow(const PanelArgs& para) override;

    // Seconds of the squash sequence before the burst.
    static constexpr float kSquashSeconds = 1.4f;
    // Seconds from the burst to the open box.
    static constexpr float kOpenDelay = 0.3f;

    engine::Ref<engine::Image> showImage;  // the item picture
    engine::NodeRef OpenBox;               // the open box with the item
    engine::NodeRef Sun;                   // rays
    engine::NodeRef Sun1;                  // second rays
    engine::NodeRef Box;                   // the closed box
    engine::Ref<engine::Image> yun1, yun2, yun3;  // cloud puffs
    engine::Ref<engine::Text> ClickContinueText;
    engine::Ref<engine::Button> OkBtn;

private:
    void LoadItemPicture(const PanelArgs& para);
    void Burst();
    void Open();
};
