/*
 * Holds back chosen categories while a random outfit replaces the rest. The tabs' "Lock" buttons
 * wired by WireTabs flip entries of DressData's lockedTypes through SetLocked, which also redraws
 * the icon. For a draw, Unlocked filters the proposed item IDs against the locked categories and
 * the slots they occupy, and ClearUnlocked takes off what may change. WireTabs needs the category
 * tabs to exist already.
 */
#include "dressup/DressLocks.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/SelectData.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"

namespace dresslocks {
namespace {
// True when some outfit plan draws `type`: only there does a lock do anything.
bool Drawn(BigEquipType type) {
    auto& pools = SelectData::Instance();
    for (const auto* plan : {&pools.PlanA, &pools.PlanB, &pools.PlanC})
        if (std::find(plan->begin(), plan->end(), int32_t(type)) != plan->end()) return true;
    return false;
}
// Null when the category has no tab, its view is gone or the layout has no "Lock" child; callers
// treat that as nothing to show.
engine::Node* LockNode(BigEquipType type) {
    auto& tabs = DressData::Instance().DressHorizontal();
    auto it = tabs.find(type);
    if (it == tabs.end() || !it->second) return nullptr;
    auto* tab = it->second->transform.get();
    return tab ? tab->Find("Lock") : nullptr;
}
void ShowLock(BigEquipType type, bool locked) {
    auto* node = LockNode(type);
    auto* img = node ? node->GetComponent<engine::Image>() : nullptr;
    if (!img) return;
    img->sprite = dressup::ThumbSprite("ui", locked ? "lock" : "lock_open");
}
}  // namespace

void WireTabs() {
    if (!DressData::HasInstance()) return;
    for (auto& [type, tab] : DressData::Instance().DressHorizontal()) {
        auto* node = LockNode(type);
        if (!node) continue;
        if (!Drawn(type)) {
            node->SetActive(false);
            continue;
        }
        // The listener runs long after this loop, so it holds its own copy of the category and
        // asks for the current state at each click.
        const BigEquipType category = type;
        if (auto* button = node->GetComponent<engine::Button>())
            button->AddListener([category] { SetLocked(category, !IsLocked(category)); });
        ShowLock(type, IsLocked(type));
    }
}

bool IsLocked(BigEquipType type) {
    return DressData::HasInstance() && DressData::Instance().lockedTypes.count(type) > 0;
}

// The set is changed even when the tab has no icon to redraw, so the lock counts all the same.
void SetLocked(BigEquipType type, bool locked) {
    if (!DressData::HasInstance()) return;
    auto& set = DressData::Instance().lockedTypes;
    if (locked) set.insert(type);
    else set.erase(type);
    ShowLock(type, locked);
}

std::vector<int32_t> Unlocked(const std::vector<int32_t>& drawn) {
    if (!DressData::HasInstance()) return drawn;
    auto& data = DressData::Instance();
    if (data.lockedTypes.empty()) return drawn;
    // Small slots are shared between categories. If a locked skirt sits in slot 4, then 4 is kept
    // here and a drawn dress of slot 4 is dropped below, though its own category is open.
    std::vector<int> keptSlots;
    for (BigEquipType type : data.lockedTypes) {
        auto git = data.DressThumbItemDict().find(type);
        // A locked category with nothing worn keeps no slot, yet its drawn items are still refused
        // below, so it stays empty.
        if (git == data.DressThumbItemDict().end()) continue;
        for (const auto& [slot, item] : git->second) keptSlots.push_back(slot);
    }
    std::vector<int32_t> out;
    auto& table = CommonData::Instance().DressTableData();
    for (int32_t id : drawn) {
        const auto* row = table.find(id);
        // IDs without a table row are dropped here; with no locks the list went back unfiltered
        // above.
        if (!row) continue;
        if (data.lockedTypes.count(row->BigEquipTypeID)) continue;
        if (std::find(keptSlots.begin(), keptSlots.end(), int(row->SmallEquipType)) != keptSlots.end()) {
            spdlog::info("random outfit: {} left out, a locked category holds its slot", id);
            continue;
        }
        out.push_back(id);
    }
    return out;
}

void ClearUnlocked() {
    auto& data = DressData::Instance();
    if (data.lockedTypes.empty()) {
        DressItemMgr::Instance().ClearAll(false);
        return;
    }
    // As ClearAll(false), category by category, passing over the locked ones.
    for (auto& [type, group] : data.DressThumbItemDict()) {
        // The lock is tested on the group's key, so a locked group is passed over whole.
        if (data.lockedTypes.count(type)) continue;
        for (auto it = group.begin(); it != group.end();) {
            if (it->second->m_table.BigEquipTypeID == BigEquipType::Body) {
                ++it;
                continue;
            }
            it->second->OnDisSelect();
            it = group.erase(it);
        }
    }
    // Needed after the direct erasing above, which leaves the clear items' looks untouched.
    DressItemMgr::SyncClearLooks();
}

}  // namespace dresslocks
