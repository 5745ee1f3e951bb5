#pragma once
// The tab of one dress category: icon, active look, video lock.
#include <string>

#include "data/DressJsonObject.h"
#include "engine/scene/Node.h"

namespace engine { class Image; }

class DressHorizontalItem {
public:
    // Wires the tab's button, sets its icon and shows the video badge of a locked category.
    DressHorizontalItem(engine::Node& view, BigEquipType type);

    // The player clicked the tab: open it, or ask for a video when it is locked.
    void OnClickItem();
    // Opens this tab's category: its list shows, the previous one hides.
    void Ads_CallBack();
    // Active (true) or inactive look of the tab.
    void SetBGActive(bool isActive);
    // True while the player may open the category without a video.
    bool IsOpen() const;

    BigEquipType bigEquipType;
    engine::Ref<engine::Image> bg;      // the root image
    engine::Ref<engine::Image> Show;    // the icon
    engine::Ref<engine::Image> select;  // the selection highlight
    engine::NodeRef transform;          // the tab

private:
    // Reward of the tab's video: the category stays open from now on.
    void Unlock();
};

// Template of a category tab and of a category list.
inline constexpr const char* kDressTabTemplate = "Prefabs/Dress/DressHorizontalItem";
inline constexpr const char* kDressListTemplate = "Prefabs/Dress/DressVerticalItem";

// The category's value name as analytics knows it ("Coat").
std::string BigEquipTypeName(BigEquipType type);
