/*
 * Takes a snapshot of the doll's worn items and colours, and dresses the doll from such a
 * snapshot. Dress compares by item ID, so what both outfits share is left untouched. With 3 and 5
 * worn and a look of 5 and 8, item 3 comes off, 5 stays and 8 goes on.
 */
#include "dressup/DressHistory.h"

#include <algorithm>
#include <set>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressRole.h"

DressLook DressHistory::Look() {
    DressLook look;
    if (!DressData::HasInstance()) return look;
    for (const auto& [type, group] : DressData::Instance().DressThumbItemDict())
        for (const auto& [slot, item] : group) look.worn.push_back(item->m_table.ID);
    // The groups are walked by category and slot, so the IDs are sorted to make equal outfits
    // compare equal.
    std::sort(look.worn.begin(), look.worn.end());
    if (auto* role = DressRole::_instance) {
        look.hair = role->HairColorID();
        look.body = role->BodyColorID();
    }
    return look;
}

void DressHistory::Dress(const DressLook& look) {
    if (!DressData::HasInstance()) return;
    auto& data = DressData::Instance();
    const std::set<int> wanted(look.worn.begin(), look.worn.end());
    // Off first, so that every slot the look fills is free when its item goes on.
    std::set<int> worn;
    for (auto& [type, group] : data.DressThumbItemDict()) {
        for (auto it = group.begin(); it != group.end();) {
            if (wanted.count(it->second->m_table.ID)) {
                worn.insert(it->second->m_table.ID);
                ++it;
                continue;
            }
            it->second->OnDisSelect();
            it = group.erase(it);
        }
    }
    for (int id : look.worn) {
        // CreateByData takes off an item that is already worn, so the kept ones must not reach it.
        if (worn.count(id)) continue;
        if (auto* item = data.Item(id)) {
            DressItemMgr::Instance().CreateByData(item);
        } else {
            spdlog::warn("dress history: item {} has no view, left off", id);
        }
    }
    // The removal loop above erases from the groups without touching the clear items, so their
    // looks are recomputed here.
    DressItemMgr::SyncClearLooks();
    if (auto* role = DressRole::_instance) {
        role->SetHairColorID(look.hair);
        role->SetBodyColorID(look.body);
    }
}

