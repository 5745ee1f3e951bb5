#pragma once
// Run-time state of one dress screen: lists, tabs, item views and what is worn. Dropped with
// the dress panel, so every opening starts fresh on the Body category.
#include <map>
#include <memory>
#include <set>

#include "core/SingleTon.h"
#include "data/DressJsonObject.h"
#include "dressup/DressHorizontalItem.h"
#include "dressup/DressItem.h"
#include "dressup/DressVerticalItem.h"

class RoleItem;

class DressData : public SingleTon<DressData> {
public:
    using WornGroups = std::map<BigEquipType, std::map<int, DressItem*>>;

    // The item list of every category.
    std::map<BigEquipType, std::unique_ptr<DressVerticalItem>>& DressVerticalGroup() { return dressVerticalGroup; }
    // The tab of every category.
    std::map<BigEquipType, std::unique_ptr<DressHorizontalItem>>& DressHorizontal() { return dressHorizontal; }
    // Worn items by category, then small slot. A category's group exists once anything of
    // it was worn, and may then be empty.
    WornGroups& DressThumbItemDict() { return dressItemDict; }
    // Item ID -> the character's view that shows it; kept exact by the character.
    std::map<int, RoleItem*>& RoleItemDict() { return roleItemDict; }
    // Every item view of the catalogue by item ID.
    std::map<int, std::unique_ptr<DressItem>>& DressAllGridItem() { return dressAllGridItem; }

    // The item view of `id`, or nullptr.
    DressItem* Item(int id) const;
    // The clear item of `type` (its category row's DeleteID), or nullptr.
    DressItem* ClearItem(BigEquipType type) const;

    BigEquipType currentOpenGroup = BigEquipType::Body;  // the open category
    bool IsFirstOpenStart = true;                        // read and cleared by the start panel
    std::set<BigEquipType> lockedTypes;                  // kept as they are by random outfits

private:
    std::map<BigEquipType, std::unique_ptr<DressVerticalItem>> dressVerticalGroup;
    std::map<BigEquipType, std::unique_ptr<DressHorizontalItem>> dressHorizontal;
    WornGroups dressItemDict;
    std::map<int, RoleItem*> roleItemDict;
    std::map<int, std::unique_ptr<DressItem>> dressAllGridItem;
};
