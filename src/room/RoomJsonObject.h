#pragma once
// One row of the room table "Table/deploy_room".
#include <string>

#include "data/JsonBase.h"
#include "data/LocalData.h"

struct RoomJsonObject : JsonBase {
    RoomMoveType categoryId = RoomMoveType::Decorate;  // list the entry sits in; decides what a tap does
    bool isRepeat = false;  // a background tiled over the room instead of drawn once
    bool isNew = false;     // carried by the table only
    bool isUnlock = false;  // locked behind a rewarded video until watched once
    bool aminType = false;  // carried by the table only
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Int("categoryId", categoryId);
        r.Bool("isRepeat", isRepeat);
        r.Bool("isNew", isNew);
        r.Bool("isUnlock", isUnlock);
        r.Bool("aminType", aminType);
    }
};

// "Body", "Bg", "Decorate", "Chat", "Word"; the number as text for anything else.
std::string RoomMoveTypeName(RoomMoveType type);
