#pragma once
// Save records: a character in its slot and the decorated room. Each record writes a type
// tag, so a file holding another record type reads as nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/RecordReader.h"

// Kind of a room category and of a placed room element.
enum class RoomMoveType : int32_t { Body = 1, Bg = 2, Decorate = 3, Chat = 4, Word = 5 };

// Base of every saved record.
struct LocalData {
    int32_t SaveNameID = 0;  // save slot; part of the file name
    void Write(nlohmann::json& j) const { j["SaveNameID"] = SaveNameID; }
    void Read(const RecordReader& r) { r.Int("SaveNameID", SaveNameID); }
};

// A saved character.
struct LocalRoleData : LocalData {
    static constexpr const char* kRecordType = "LocalRoleData";
    int32_t BodyColor = 0;      // skin colour ID in the colour table
    std::string HairColor;      // RRGGBB
    std::string NickName;
    std::vector<int32_t> roleData;  // worn dress item IDs, in view order

    // The worn item IDs (the list always exists).
    std::vector<int32_t>& RoleDataIDList() { return roleData; }
    void Write(nlohmann::json& j) const;
    void Read(const RecordReader& r);
};

// One placed room element.
struct LocalRoomDataItem : LocalData {
    static constexpr const char* kRecordType = "LocalRoomDataItem";
    float posX = 0;
    float posY = 0;
    RoomMoveType type = RoomMoveType::Decorate;
    int32_t ID = 0;    // room-table item ID; 0 for a character
    std::string Text;  // a speech bubble's text
    void Write(nlohmann::json& j) const;
    void Read(const RecordReader& r);
};

// The saved room (slot 0).
struct LocalRoomData : LocalData {
    static constexpr const char* kRecordType = "LocalRoomData";
    int32_t BGID = 0;  // background picture ID
    std::vector<LocalRoomDataItem> localRoomDataItems;  // in the room's order
    void Write(nlohmann::json& j) const;
    void Read(const RecordReader& r);
};

// The character on the dress panel, kept while it is being dressed so that a crash or a
// closed window does not cost it. Not a save slot: one file per doll, "DressDraft_<n>.data"
// for an edit of save n (`SaveNameID` = `editSlot`), "DressDraft_0.data" for a new doll.
struct LocalDressDraft : LocalRoleData {
    static constexpr const char* kRecordType = "DressDraft";
    static constexpr const char* kFile = "DressDraft_0.data";
    static constexpr const char* kStem = "DressDraft_";
    // The draft file of save `slot` (0: a new doll).
    static std::string FileOf(int slot) { return kStem + std::to_string(slot) + ".data"; }
    int32_t editSlot = 0;  // the save being edited; 0 for a new character
    void Write(nlohmann::json& j) const;
    void Read(const RecordReader& r);
};
