/*
 * Finds a category's list or tab without creating one; the maps keep ownership of what the
 * pointers refer to.
 */
#include "room/RoomData.h"

RoomVerticalItem* RoomData::Vertical(RoomMoveType type) const {
    auto it = RoomVerticalGroup.find(type);
    return it == RoomVerticalGroup.end() ? nullptr : it->second.get();
}

RoomHorizontalItem* RoomData::Horizontal(RoomMoveType type) const {
    auto it = RoomHorizontal.find(type);
    return it == RoomHorizontal.end() ? nullptr : it->second.get();
}
