/*
 * Keeps the record of what is worn, a map in DressData from category to small slot to item view,
 * in step with the looks the views show. A click goes through OnClickDressItem, which frees the
 * slot in other categories and leaves the rest to WaitClear at the end of the frame; CreateByData
 * makes the same choice at once for prepared outfits. Both try PlaceIfFree first and handle an
 * occupied slot themselves. When the last item of a category is taken off in these paths, its
 * clear item gets the worn look back.
 */
#include "dressup/DressItemMgr.h"

#include <spdlog/spdlog.h>

#include <vector>

#include "data/CommonData.h"
#include "dressup/DressData.h"
#include "dressup/DressItem.h"
#include "engine/motion/Routine.h"
#include "engine/scene/World.h"

namespace {
// Gives the clear item of `type` the worn (true) or not-worn look.
void ClearLook(BigEquipType type, bool worn) {
    if (auto* clear = DressData::Instance().ClearItem(type)) clear->DeleteID(worn);
}
bool IsClearItem(const DressItem& item) {
    // The category's DressPath row names its clear item in DeleteID; a category without a row has
    // none.
    const auto* row = CommonData::Instance().DressPath.find(int(item.m_table.BigEquipTypeID));
    return row && row->DeleteID == item.m_table.ID;
}
}  // namespace

void DressItemMgr::OnClickDressItem(DressItem* item) {
    if (!item) return;
    dressItem = item->m_table.ID;
    const BigEquipType type = item->m_table.BigEquipTypeID;
    // Bodies are left out because the body's DeleteID is itself a body and has to be worn like
    // one.
    if (type != BigEquipType::Body && IsClearItem(*item)) {
        ClearByType(type);
        return;
    }
    // One small slot is worn once across categories: a dress takes a skirt off.
    auto& groups = DressData::Instance().DressThumbItemDict();
    std::map<int, DressItem*>* lastGroup = nullptr;
    int lastSlot = 0;
    for (auto& [groupType, group] : groups) {
        for (auto& [slot, worn] : group) {
            if (worn->m_table.SmallEquipType == item->m_table.SmallEquipType && groupType != type) {
                worn->OnDisSelect();
                lastGroup = &group;
                lastSlot = slot;
            }
        }
    }
    // Erased after the loops, since removing the entry a range-for stands on would invalidate its
    // iterator.
    if (lastGroup) lastGroup->erase(lastSlot);
    // Runs on the world, not the panel, so that it outlives the screen.
    if (auto* world = engine::World::Current()) world->routines().Start(this, WaitClear());
}

bool DressItemMgr::PlaceIfFree(DressItem* item) {
    const BigEquipType type = item->m_table.BigEquipTypeID;
    const int slot = item->m_table.SmallEquipType;
    auto& groups = DressData::Instance().DressThumbItemDict();
    auto& group = groups[type];
    // False promises that the slot is held, so callers may use the result of find(slot) without
    // checking it for end().
    if (group.count(slot)) return false;
    group[slot] = item;
    item->OnSelect();
    // The body's clear item is a body: it has just put on its worn look.
    if (type != BigEquipType::Body) ClearLook(type, false);
    return true;
}

engine::Routine DressItemMgr::WaitClear() {
    co_await engine::EndOfFrame{};
    if (!DressData::HasInstance()) co_return;
    // Read after the wait, so this is the item clicked last in the frame, looked up again by ID
    // instead of through a pointer kept across the wait.
    const int id = dressItem;
    DressItem* item = DressData::Instance().Item(id);
    if (!item) co_return;
    const BigEquipType type = item->m_table.BigEquipTypeID;
    const int slot = item->m_table.SmallEquipType;
    if (PlaceIfFree(item)) co_return;
    auto& group = DressData::Instance().DressThumbItemDict()[type];
    auto sit = group.find(slot);
    // A click on the item already worn takes it off, while a body stays, as the character needs
    // one.
    if (sit->second->m_table.ID == id) {
        if (type == BigEquipType::Body) co_return;
        item->OnDisSelect();
        co_await engine::NextFrame{};
        if (!DressData::HasInstance()) co_return;
        auto& again = DressData::Instance().DressThumbItemDict()[type];
        auto it = again.find(slot);
        // The map may have changed during the wait, so the entry goes only if it still holds this
        // item.
        if (it != again.end() && it->second->m_table.ID == id) again.erase(it);
        if (again.empty()) ClearLook(type, true);
        co_return;
    }
    // Another item holds the slot: it leaves now and the new one goes on a frame later.
    sit->second->OnDisSelect();
    group.erase(sit);
    co_await engine::NextFrame{};
    // The screen may have gone meanwhile; then there is nothing left to dress.
    if (!DressData::HasInstance()) co_return;
    item = DressData::Instance().Item(id);
    if (!item) co_return;
    DressData::Instance().DressThumbItemDict()[type][slot] = item;
    item->OnSelect();
}

// Works as a toggle too: a list naming the same non-body item twice puts it on and then takes it
// off again.
void DressItemMgr::CreateByData(DressItem* item) {
    if (!item) return;
    const BigEquipType type = item->m_table.BigEquipTypeID;
    const int slot = item->m_table.SmallEquipType;
    if (PlaceIfFree(item)) return;
    auto& group = DressData::Instance().DressThumbItemDict()[type];
    auto sit = group.find(slot);
    if (sit->second == item || sit->second->m_table.ID == item->m_table.ID) {
        if (type == BigEquipType::Body) return;
        item->OnDisSelect();
        group.erase(sit);
        if (group.empty()) ClearLook(type, true);
        return;
    }
    sit->second->ByReplace();
    // Overwriting the entry keeps the group from being empty, so the clear item rightly stays in
    // its not-worn look.
    sit->second = item;
    item->OnSelect();
}

void DressItemMgr::ClearByType(BigEquipType type) {
    ClearLook(type, true);
    auto& groups = DressData::Instance().DressThumbItemDict();
    // Uses find, not [], so that clearing an untouched category adds no empty group.
    auto git = groups.find(type);
    if (git == groups.end()) return;
    auto& group = git->second;
    for (auto it = group.begin(); it != group.end();) {
        if (it->second->m_table.BigEquipTypeID != BigEquipType::Body) {
            it->second->OnDisSelect();
            it = group.erase(it);
        } else {
            ++it;
        }
    }
}

void DressItemMgr::ClearAll(bool clearBody) {
    auto& groups = DressData::Instance().DressThumbItemDict();
    for (auto& [type, group] : groups) {
        for (auto it = group.begin(); it != group.end();) {
            if (it->second->m_table.BigEquipTypeID == BigEquipType::Body && !clearBody) {
                ++it;
                continue;
            }
            it->second->OnDisSelect();
            it = group.erase(it);
        }
    }
    SyncClearLooks();
}

void DressItemMgr::SyncClearLooks() {
    auto& data = DressData::Instance();
    auto& groups = data.DressThumbItemDict();
    for (const auto& [key, row] : CommonData::Instance().DressPath) {
        const auto type = BigEquipType(row.ID);
        if (type == BigEquipType::Body) continue;
        // ClearAll leaves emptied groups in the map, so a missing group and an empty one both
        // count as nothing worn.
        auto git = groups.find(type);
        if (auto* clear = data.ClearItem(type)) clear->DeleteID(git == groups.end() || git->second.empty());
    }
}
