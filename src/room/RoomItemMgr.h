#pragma once
// Turns a tapped catalogue entry into a background change or a newly placed item.
#include "core/SingleTon.h"
#include "engine/scene/Node.h"

class RoomGridItem;

class RoomItemMgr : public SingleTon<RoomItemMgr> {
public:
    // Acts on an unlocked entry by its category.
    void OnClickRoomItem(RoomGridItem& roomItem);
};
