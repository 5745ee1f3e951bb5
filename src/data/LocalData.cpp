#include "data/LocalData.h"

#include <cmath>

void LocalRoleData::Write(nlohmann::json& j) const {
    LocalData::Write(j);
    j["BodyColor"] = BodyColor;
    j["HairColor"] = HairColor;
    j["NickName"] = NickName;
    j["roleData"] = roleData;
}

// Every member below has been written since the first save of the game: one that is missing
// is damage (a flipped letter in its key), not a default.
void LocalRoleData::Read(const RecordReader& r) {
    r.Require({"SaveNameID", "BodyColor", "HairColor", "NickName", "roleData"});
    LocalData::Read(r);
    r.Int("BodyColor", BodyColor);
    r.Text("HairColor", HairColor);
    r.Text("NickName", NickName);
    r.IntList("roleData", roleData);
}

namespace {
// JSON has no infinity: it would be written as null, and the whole room refused next time.
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

void LocalRoomDataItem::Write(nlohmann::json& j) const {
    LocalData::Write(j);
    j["posX"] = Finite(posX);
    j["posY"] = Finite(posY);
    // Stored as the enum's number, so renumbering RoomMoveType would change what placed items in
    // existing rooms are.
    j["type"] = static_cast<int32_t>(type);
    j["ID"] = ID;
    j["Text"] = Text;
}

void LocalRoomDataItem::Read(const RecordReader& r) {
    r.Require({"SaveNameID", "posX", "posY", "type", "ID", "Text"});
    LocalData::Read(r);
    r.Float("posX", posX);
    r.Float("posY", posY);
    r.Int("type", type);
    // The room never saves any other kind: another value is damage, not a piece to skip.
    if (type != RoomMoveType::Body && type != RoomMoveType::Decorate && type != RoomMoveType::Chat &&
        type != RoomMoveType::Word)
        throw RecordError("'type' " + std::to_string(static_cast<int>(type)) + " is not a kind of placed piece");
    r.Int("ID", ID);
    r.Text("Text", Text);
}

void LocalRoomData::Write(nlohmann::json& j) const {
    LocalData::Write(j);
    j["BGID"] = BGID;
    auto items = nlohmann::json::array();
    for (const auto& item : localRoomDataItems) {
        nlohmann::json e = nlohmann::json::object();
        item.Write(e);
        items.push_back(std::move(e));
    }
    j["localRoomDataItems"] = std::move(items);
}

void LocalRoomData::Read(const RecordReader& r) {
    // Without its list the room would read as empty: a lost room, not an empty one.
    r.Require({"SaveNameID", "BGID", "localRoomDataItems"});
    LocalData::Read(r);
    r.Int("BGID", BGID);
    localRoomDataItems.clear();
    const nlohmann::json* items = r.Member("localRoomDataItems");
    if (items->is_null()) return;
    if (!items->is_array()) throw RecordError("'localRoomDataItems' is not an array");
    for (const auto& e : *items) {
        LocalRoomDataItem item;
        item.Read(RecordReader(e));
        localRoomDataItems.push_back(std::move(item));
    }
}

void LocalDressDraft::Write(nlohmann::json& j) const {
    LocalRoleData::Write(j);
    j["editSlot"] = editSlot;
}

void LocalDressDraft::Read(const RecordReader& r) {
    r.Require({"editSlot"});
    LocalRoleData::Read(r);
    r.Int("editSlot", editSlot);
}
