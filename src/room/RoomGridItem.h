#pragma once
// One catalogue entry: a thumbnail that places an item or changes the background, possibly
// locked behind a rewarded video until watched once.
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "room/RoomJsonObject.h"

class RoomGridItem {
public:
    // Wires the entry, sets its thumbnail and locks it when its row says so.
    RoomGridItem(engine::Node* transform, const RoomJsonObject& roomJson);
    // Builds the entry and enters it in RoomData (and its lock map when locked).
    static RoomGridItem* Create(engine::Node* transform, const RoomJsonObject& roomJson);
    // Tap: play the video while locked, otherwise act on the entry.
    void OnClickItem();
    // The video's reward: unlock for good and tell the player.
    void CallBack();
    // Sets or clears the lock and its badge.
    void SetAdsItem(bool isLock);
    // Frames the entry as the chosen one (the background on show) or not.
    void SetSelected(bool selected);
    // The lock badge, child "ads" (looked up on first use).
    engine::Node* AdsIcon();

    engine::NodeRef transform;        // the entry's view
    engine::Ref<engine::Image> image;  // the entry's own picture
    RoomJsonObject m_table;           // its table row
    bool isAdsItem = false;           // currently locked behind a video

private:
    engine::NodeRef adsItem;
};
