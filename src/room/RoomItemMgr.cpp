/*
 * Routes a tapped catalogue entry by its row's category: a background goes to SetBGID, while a
 * decoration, bubble or word is placed by CreateDecoration, which may return null, and then
 * cascaded by SetOffset.
 */
#include "room/RoomItemMgr.h"

#include "room/RoomGridItem.h"
#include "room/RoomMoveItem.h"
#include "room/RoomPanel.h"

void RoomItemMgr::OnClickRoomItem(RoomGridItem& roomItem) {
    auto* panel = RoomPanel::_instance;
    if (!panel) return;
    const auto& row = roomItem.m_table;
    switch (row.categoryId) {
        case RoomMoveType::Bg:
            panel->SetBGID(row.ID);
            break;
        case RoomMoveType::Decorate:
        case RoomMoveType::Chat:
        case RoomMoveType::Word:
            if (auto* mover = panel->CreateDecoration(row.categoryId, row.ID)) mover->SetOffset();
            break;
        default:
            break;
    }
}
