/*
 * Turns an item category into its label; a stored value that matches no enumerator falls through
 * to its decimal number.
 */
#include "room/RoomJsonObject.h"

std::string RoomMoveTypeName(RoomMoveType type) {
    switch (type) {
        case RoomMoveType::Body: return "Body";
        case RoomMoveType::Bg: return "Bg";
        case RoomMoveType::Decorate: return "Decorate";
        case RoomMoveType::Chat: return "Chat";
        case RoomMoveType::Word: return "Word";
    }
    return std::to_string(static_cast<int>(type));
}
