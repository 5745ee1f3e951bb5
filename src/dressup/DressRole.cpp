/*
 * Dresses the character by turning item ids into RoleItem views, each placed in a container node
 * for its layer. CreateItem builds or reuses a view and records it by id in DressData's
 * RoleItemDict, where RemoveItem looks it up again. The chosen hair and body colours are kept here
 * with handles to the hair and hand images, so a new colour reaches views that already exist and a
 * stored colour reaches views made later. SaveRole writes the worn ids and colours to the current
 * save slot, while CreateBuyLocalData and CreateByBook put on a saved doll or a book's suit
 * through DressItemMgr.
 */
#include "dressup/DressRole.h"

#include <charconv>
#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "data/LocalDataManager.h"
#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/RoleItem.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"
#include "services/AnalyticsController.h"

DressRole* DressRole::_instance = nullptr;

namespace {
// The layer number of a container name; nothing for a name that is not a number.
std::optional<int> LayerOf(const std::string& name) {
    int value = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must parse: "12" gives 12, while "12a" and an empty name give nothing, so
    // Container passes over such children.
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return value;
}
int GlobalInt(const char* key, int fallback) {
    const auto* row = CommonData::Instance().GlobalTable.find(key);
    if (!row) return fallback;
    int value = fallback;
    // A failed parse leaves `value` untouched, so an unreadable param1 still yields the fallback.
    std::from_chars(row->param1.data(), row->param1.data() + row->param1.size(), value);
    return value;
}
// The live view of a container: one that is not on its way out at the end of the frame.
RoleItem* LiveView(engine::Node& container) {
    for (const auto& child : container.Children()) {
        if (child->IsDestroyed()) continue;
        if (auto* item = child->GetComponent<RoleItem>()) return item;
    }
    return nullptr;
}
}  // namespace

void DressRole::Awake() {
    _instance = this;
    dressup::PreloadView(kItemTemplate);
}

void DressRole::OnDestroy() {
    // Another role may have registered itself since; its pointer must survive this one's end.
    if (_instance == this) _instance = nullptr;
}

// Finds or makes the node for a layer, keeping numbered children in ascending order. With children
// 10, 30 and 50, layer 40 stops at 50 and is inserted at index 2. The key has to be the layer's
// number as text, because later calls read the order back from the node names.
engine::Node* DressRole::Container(const std::string& key, int layer) {
    auto found = orderLayer.find(key);
    if (found != orderLayer.end() && found->second) return found->second.get();
    auto& root = GetNode();
    // With no higher layer present, the new container goes last.
    int index = int(root.ChildCount());
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        auto number = LayerOf(root.Child(i)->Name());
        if (number && *number > layer) {
            index = int(i);
            break;
        }
    }
    auto container = root.CreateChild(key);
    container->SetLocalPosition(engine::Vec3{0, 0, 0});
    container->rect().localScale = {1, 1, 1};
    container->SetSiblingIndex(index);
    orderLayer[key] = container;
    return container.get();
}

// A layer holds one live view, so an item put on an occupied layer takes over the view there
// instead of adding a second. Returns null for an id outside the dress table or when the template
// gives no node.
RoleItem* DressRole::CreateItem(int id) {
    const auto* record = CommonData::Instance().DressTableData().find(id);
    if (!record) {
        spdlog::warn("dress: item {} is not in the dress table", id);
        return nullptr;
    }
    const std::string key = std::to_string(record->layerIndex01);
    auto& dict = DressData::Instance().RoleItemDict();
    engine::Node* container = Container(key, record->layerIndex01);
    RoleItem* view = LiveView(*container);
    if (view) {
        auto old = dict.find(view->m_table.ID);
        // This must run while m_table still holds the old item. The entry is dropped only if it
        // points to this view, as the same id may by now belong to another one.
        if (old != dict.end() && old->second == view) dict.erase(old);
        view->m_table = *record;
        view->SetSprite(dressup::ItemSprite(std::to_string(id)));
    } else {
        auto node = dressup::CreateView(kItemTemplate, container);
        if (!node) return nullptr;
        view = node->GetComponent<RoleItem>();
        if (!view) view = node->AddComponent<RoleItem>();
        view->m_table = *record;
        view->SetSprite(dressup::ItemSprite(std::to_string(id)));
    }
    dict[id] = view;

    switch (record->BigEquipTypeID) {
    case BigEquipType::BackHair:
        CreateBackHairLight(*view);
        BackHairImage = view->image.get();
        // Only the base image takes the hair tint; the light overlay stays white.
        if (auto* img = view->image.get()) img->color = roletint::TintOf(hairColorID);
        break;
    case BigEquipType::FrontHair:
        forntHairImage = view->image.get();
        CreateFrontHairLight(*view);
        if (auto* img = view->image.get()) img->color = roletint::TintOf(hairColorID);
        break;
    case BigEquipType::Body:
        // The body's row decides the skin colour, which also recolours a hand overlay already on
        // screen.
        SetBodyColorID(record->colorId);
        break;
    default:
        break;
    }
    if (record->SmallEquipType == GlobalInt("handSmall", -1)) CreateHandItem(*view);
    return view;
}

void DressRole::RemoveItem(int id) {
    if (!DressData::HasInstance()) return;
    auto& dict = DressData::Instance().RoleItemDict();
    auto it = dict.find(id);
    if (it == dict.end()) return;
    // The node lingers until the end of the frame. LiveView skips it, so putting an item on the
    // same layer in that frame builds a fresh view.
    it->second->GetNode().Destroy();
}

// Gives the first live child image, or makes one from the template. `created` tells the caller
// whether first-time setup is due; null means the template gave no node.
engine::Image* DressRole::OverlayOf(RoleItem& roleItem, bool& created) {
    auto& node = roleItem.GetNode();
    created = false;
    for (const auto& child : node.Children()) {
        if (child->IsDestroyed()) continue;
        if (auto* img = child->GetComponent<engine::Image>()) return img;
    }
    auto overlay = dressup::CreateView(kAddImageTemplate, &node);
    if (!overlay) return nullptr;
    created = true;
    auto* img = overlay->GetComponent<engine::Image>();
    if (!img) img = overlay->AddComponent<engine::Image>();
    // Lets pointer hits pass through the overlay.
    img->raycastTarget = false;
    return img;
}

void DressRole::CreateHandItem(RoleItem& roleItem) {
    bool created = false;
    auto* overlay = OverlayOf(roleItem, created);
    if (!overlay) return;
    // A reused overlay keeps its colour and handle; only the sprite changes, so item 1203 shows
    // "1203line".
    if (created) {
        overlay->color = roletint::BodyColor(bodyColorID);
        handImage = overlay;
    }
    roletint::ShowOverlay(*overlay, std::to_string(roleItem.m_table.ID) + "line");
}

void DressRole::CreateFrontHairLight(RoleItem& roleItem) {
    bool created = false;
    if (auto* overlay = OverlayOf(roleItem, created)) {
        overlay->color = engine::Color::White();
        roletint::ShowOverlay(*overlay, std::to_string(roleItem.m_table.ID) + "light");
    }
}

void DressRole::CreateBackHairLight(RoleItem& roleItem) { CreateFrontHairLight(roleItem); }

void DressRole::SetBodyColorID(int value) {
    // Stored even with no hand on screen, because CreateHandItem reads it for the next overlay.
    bodyColorID = value;
    if (auto* hand = handImage.get()) hand->color = roletint::BodyColor(value);
}

void DressRole::SetHairColorID(const std::string& value) {
    hairColorID = value;
    const auto tint = roletint::TintOf(value);
    if (auto* img = forntHairImage.get()) img->color = tint;
    if (auto* img = BackHairImage.get()) img->color = tint;
}

std::vector<int> DressRole::WornIds() const {
    std::vector<RoleItem*> views;
    GetNode().GetComponentsInChildren<RoleItem>(views);
    std::vector<int> ids;
    for (auto* view : views) {
        // Views being destroyed or switched off do not count as worn.
        if (view->GetNode().IsDestroyed() || !view->IsActiveAndEnabled()) continue;
        ids.push_back(view->m_table.ID);
    }
    return ids;
}

engine::Image* DressRole::HandImage() const { return handImage.get(); }
engine::Image* DressRole::FrontHairImage() const { return forntHairImage.get(); }
engine::Image* DressRole::BackHairImageRef() const { return BackHairImage.get(); }

// Writes to the slot in currentSaveID, which must be set beforehand. False means the file was not
// written.
bool DressRole::SaveRole() {
    LocalRoleData record;
    auto& analytics = AnalyticsController::Instance();
    for (int id : WornIds()) {
        const auto* row = CommonData::Instance().DressTableData().find(id);
        // An id without a table row is reported as type 0 and still saved.
        const int type = row ? int(row->BigEquipTypeID) : 0;
        analytics.Send("item_use", EventParams{{"item_type1", 0}, {"item_id", id}, {"item_type2", type}});
        record.roleData.push_back(id);
    }
    const int slot = CommonData::Instance().currentSaveID;
    record.SaveNameID = slot;
    record.BodyColor = bodyColorID;
    record.HairColor = hairColorID;
    record.NickName = keptNickName.empty() ? dressup::DefaultNickName(slot) : keptNickName;
    auto& files = LocalDataManager::Instance();
    files.EnsureFolder("//BodyDir");
    analytics.Send("activity_complete", "game_name", std::string("save"));
    if (files.SaveData(record, "//BodyDir/BodySave_")) return true;
    spdlog::error("dress: save {} was not written", slot);
    return false;
}

bool DressRole::CreateBuyLocalData(int saveID) {
    auto record = LocalDataManager::Instance().ReadData<LocalRoleData>("/BodyDir/BodySave_" + std::to_string(saveID) + ".data");
    if (!record) {
        spdlog::warn("dress: save {} could not be read", saveID);
        return false;
    }
    // Set before the items, since CreateItem tints new hair with the stored colour.
    SetHairColorID(record->HairColor);
    auto& table = CommonData::Instance().DressTableData();
    for (int id : record->roleData) {
        if (!table.contains(id)) {
            spdlog::info("dress: save {} names item {} that the table no longer has", saveID, id);
            // One missing item does not spoil the doll: the rest go on and the result is still
            // true.
            continue;
        }
        DressItemMgr::Instance().CreateByData(DressData::Instance().Item(id));
    }
    return true;
}

void DressRole::CreateByBook(int bookID) {
    const auto* book = CommonData::Instance().BookTable.find(bookID);
    if (!book) {
        spdlog::warn("dress: book {} is not in the book table", bookID);
        return;
    }
    // Items go on in the order of the book's row; the hair colour is not set here.
    for (int id : book->group.suitId) DressItemMgr::Instance().CreateByData(DressData::Instance().Item(id));
}
