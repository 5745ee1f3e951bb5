#pragma once
// Flips bits of a save file one at a time and reads each damaged copy back through the game's
// own reader: every flip must be found (nothing read) or harmless (the same record). Used by
// the data tests over a sample and by tools/flip_saves over every bit.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_text.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"

namespace flipcheck {

using ::ReadAll;
using ::WriteAll;

// A small room as players make them: a doll, a piece, a bubble with text and a word.
inline LocalRoomData RoomFixture() {
    LocalRoomData room;
    room.BGID = 20002;
    auto add = [&](RoomMoveType type, int32_t slot, int32_t id, float x, float y, std::string text) {
        LocalRoomDataItem item;
        item.type = type;
        item.SaveNameID = slot;
        item.ID = id;
        item.posX = x;
        item.posY = y;
        item.Text = std::move(text);
        room.localRoomDataItems.push_back(std::move(item));
    };
    add(RoomMoveType::Body, 1, 0, -120.5f, 40.f, "");
    add(RoomMoveType::Decorate, 0, 30001, 10.f, 10.f, "");
    add(RoomMoveType::Chat, 0, 40001, 20.f, -35.25f, "hi");
    add(RoomMoveType::Word, 0, 50002, 0.f, 300.f, "");
    return room;
}

// A saved doll.
inline LocalRoleData DollFixture() {
    LocalRoleData doll;
    doll.SaveNameID = 1;
    doll.BodyColor = 1;
    doll.HairColor = "A0522D";
    doll.NickName = "Doll 1";
    doll.roleData = {1001, 2003, 3002, 7004};
    return doll;
}

template <class T>
nlohmann::json Meaning(const T& record) {
    nlohmann::json j = nlohmann::json::object();
    record.Write(j);
    return j;
}

struct Report {
    size_t flips = 0;     // bits tried
    size_t detected = 0;  // the reader gave nothing
    size_t harmless = 0;  // the reader gave the same record
    std::vector<size_t> silent;  // bits whose flip was read as another record
};


// Writes `bytes` with every bit b (b % stride == phase) flipped in turn as `file` in the data
// dir of `files` (no last good copy beside it) and reads it as a T.
template <class T>
Report FlipEveryBit(LocalDataManager& files, const std::string& file, const std::string& bytes, const T& original,
                    size_t stride = 1, size_t phase = 0) {
    Report report;
    const nlohmann::json meaning = Meaning(original);
    const std::string path = files.DataDir() + "/" + file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::error_code ec;
    std::filesystem::remove(path + ".bak", ec);
    for (size_t bit = phase; bit < bytes.size() * 8; bit += stride) {
        std::string damaged = bytes;
        damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
        WriteAll(path, damaged);
        ++report.flips;
        std::optional<T> read = files.ReadData<T>(file);
        if (!read) ++report.detected;
        else if (Meaning(*read) == meaning) ++report.harmless;
        else report.silent.push_back(bit);
    }
    return report;
}

}  // namespace flipcheck
