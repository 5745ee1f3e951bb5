/*
 * Looks up catalogue views without inserting into the maps; an unknown item or category gives
 * nullptr, which callers must test.
 */
#include "dressup/DressData.h"

#include "data/CommonData.h"

DressItem* DressData::Item(int id) const {
    auto it = dressAllGridItem.find(id);
    return it == dressAllGridItem.end() ? nullptr : it->second.get();
}

DressItem* DressData::ClearItem(BigEquipType type) const {
    const auto* row = CommonData::Instance().DressPath.find(int(type));
    return row ? Item(row->DeleteID) : nullptr;
}
