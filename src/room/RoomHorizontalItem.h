#pragma once
// One category tab of the room catalogue, possibly locked behind a rewarded video.
#include "data/LocalData.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

class RoomHorizontalItem {
public:
    // Wires the tab, sets its icon and shows the video badge while locked.
    RoomHorizontalItem(engine::Node* transform, RoomMoveType bigEquipType);
    // Builds the tab and enters it in RoomData under its category.
    static RoomHorizontalItem* Create(engine::Node* transform, RoomMoveType bigEquipType);
    // Tap: switch to this category, or play a video first when the tab is locked.
    void OnClickItem();
    // Switches the open category to this tab's.
    void Ads_CallBack();
    // Draws the tab selected or not.
    void SetActive(bool isActive);
    // The tab can be used: not locked, or unlocked by a video once.
    bool IsOpen() const;

    RoomMoveType bigEquipType;
    engine::Ref<engine::Image> bg;      // the tab's own picture
    engine::Ref<engine::Image> Show;    // the icon, child "Image"
    engine::Ref<engine::Image> select;  // the selection highlight, child "select"
    engine::NodeRef mtans;              // the tab's view

private:
    void Unlocked();
};
