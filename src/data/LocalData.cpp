/*
 * Converts save records to and from JSON, member by member. Each derived record calls its base
 * first, so inherited members land in the same flat object as its own. The key texts are the file
 * format: Write and Read must use the same ones, and renaming one cuts off existing saves.
 */
#include "data/LocalData.h"

#include <cmath>

void LocalRoleData::Write(nlohmann::json& j) const {
    LocalData::Write(j);
    j["BodyColor"] = BodyColor;
    j["HairColor"] = HairColor;
    j["NickName"] = NickName;
    j["roleData"] = roleData;
}

void LocalRoleData::Read(const RecordReader& r) {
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
    LocalData::Read(r);
    r.Float("posX", posX);
    r.Float("posY", posY);
    r.Int("type", type);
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
    LocalData::Read(r);
    r.Int("BGID", BGID);
    // Cleared before the checks, so a reused record ends up empty, not with its old items, when
    // the file has no list.
    localRoomDataItems.clear();
    const nlohmann::json* items = r.Member("localRoomDataItems");
    if (!items || items->is_null()) return;
    // An absent or null list means a room without items; any other non-array value is refused by
    // throwing.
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
    LocalRoleData::Read(r);
    r.Int("editSlot", editSlot);
}
