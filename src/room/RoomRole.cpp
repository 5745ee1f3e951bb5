/*
 * Turns a saved character record into a stack of layer nodes under a parent. BuildRoomCharacter
 * does the work for both CreateRole methods: it looks up the ids of roleData in the dress table,
 * makes one child node per known id, and lets the item's types decide on an overlay and a tint.
 * The two callers differ in the animate flag, and RoomRole also keeps its own copy of the record.
 */
#include "room/RoomRole.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "dressup/RoleItem.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "room/RoomAssets.h"
#include "room/RoomColor.h"

namespace {
// Returns -1 for a missing row or a value std::stoi rejects, so no hand layer is recognised as
// long as no item has SmallEquipType -1.
int HandSmall() {
    auto* row = CommonData::Instance().GlobalTable.find("handSmall");
    if (!row) return -1;
    try {
        return std::stoi(row->param1);
    } catch (const std::exception&) {
        spdlog::warn("room: global 'handSmall' is not an integer: '{}'", row->param1);
        return -1;
    }
}

// Overlay picture of a layer: disabled when its picture does not exist.
engine::Image* AddOverlay(engine::Node& layer, const std::string& picture) {
    auto overlay = CreateView("Prefabs/Role/AddImage", &layer);
    auto* image = overlay ? overlay->GetComponent<engine::Image>() : nullptr;
    if (!image) return nullptr;
    image->sprite = ItemSprite(picture);
    image->enabled = image->sprite != nullptr;
    return image;
}

// Accepts a null image, so the result of AddOverlay can be passed straight in.
void Tint(engine::Image* image, const std::string& code) {
    if (!image) return;
    if (auto c = ParseHtmlColor(code)) image->color = *c;
    else spdlog::debug("room: colour '{}' is not a colour code, left untinted", code);
}
}  // namespace

void BuildRoomCharacter(engine::Node& parent, const LocalRoleData* record, bool animate) {
    if (!record) return;
    auto& common = CommonData::Instance();
    auto& table = common.DressTableData();
    const int handSmall = HandSmall();
    for (int id : record->roleData) {
        const DressJsonObject* item = table.find(id);
        // An unknown id costs just its own layer, while a prefab that cannot be created ends the
        // build and keeps the layers made so far.
        if (!item) continue;
        auto layer = CreateView("Prefabs/Role/RoomRoleItem", &parent);
        if (!layer) return;
        auto* image = layer->GetComponent<engine::Image>();
        if (image) image->sprite = ItemSprite(std::to_string(id));
        // Tested before hair, so the hand type wins if an item matches both. Hand item 1203 gets
        // the overlay "1203line" in the body colour; hair item 2001 gets an untinted "2001light"
        // and is itself tinted with HairColor.
        if (item->SmallEquipType == handSmall) {
            auto* body = common.BodyColor.find(record->BodyColor);
            std::string colour(1, '#');  // built up, not "#" + text: GCC 12 at -O3 warns falsely on that
            if (body) colour += body->colorLabel;
            Tint(AddOverlay(*layer, std::to_string(id) + "line"), colour);
        } else if (item->BigEquipTypeID == BigEquipType::FrontHair || item->BigEquipTypeID == BigEquipType::BackHair) {
            AddOverlay(*layer, std::to_string(id) + "light");
            Tint(image, "#" + record->HairColor);
        }
        // The dressed character's own frame animation, so both screens play an item alike.
        if (animate && item->aminType != AnimType::None) layer->AddComponent<RoleItem>()->m_table = *item;
    }
}

// A null call leaves the earlier record in place. Layers from a previous call are not removed
// here.
void RoomRole::CreateRole(const LocalRoleData* localRoleData) {
    if (localRoleData) record_ = *localRoleData;
    BuildRoomCharacter(GetNode(), localRoleData, true);
}

void RoomGridRole::CreateRole(const LocalRoleData* localRoleData) { BuildRoomCharacter(GetNode(), localRoleData, false); }
