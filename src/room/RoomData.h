#pragma once
// Run-time state of one room screen: its table, lists, tabs and entries. Dropped with the
// room panel, so every opening starts fresh on the Body category.
#include <map>
#include <memory>

#include "core/SingleTon.h"
#include "data/OrderedMap.h"
#include "room/RoomGridItem.h"
#include "room/RoomHorizontalItem.h"
#include "room/RoomJsonObject.h"
#include "room/RoomVerticalItem.h"

class RoomData : public SingleTon<RoomData> {
public:
    OrderedMap<int, RoomJsonObject> RoomTableData;                          // "Table/deploy_room", table order
    std::map<RoomMoveType, std::unique_ptr<RoomVerticalItem>> RoomVerticalGroup;  // the list of each category
    std::map<RoomMoveType, std::unique_ptr<RoomHorizontalItem>> RoomHorizontal;   // the tab of each category
    RoomMoveType currentOpenGroup = RoomMoveType::Body;                     // the open category
    std::map<int, std::unique_ptr<RoomGridItem>> RoomAllGridItem;           // every entry by table ID
    std::map<int, RoomGridItem*> RoomAllGridLockItem;                       // entries whose row is locked

    // The list of `type`, or nullptr.
    RoomVerticalItem* Vertical(RoomMoveType type) const;
    // The tab of `type`, or nullptr.
    RoomHorizontalItem* Horizontal(RoomMoveType type) const;
};
