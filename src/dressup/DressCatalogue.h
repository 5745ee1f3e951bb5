#pragma once
// Builds the dress catalogue of the open screen: one tab and one list per category, then
// one item view per dress-table row, and applies the persisted unlocks.
#include "engine/motion/Routine.h"
#include "engine/scene/Node.h"

namespace engine { class World; }

namespace dressup {

// Item views made per frame while the catalogue builds.
inline constexpr int kItemsPerFrame = 25;

// Tabs under `tabParent`, lists under `listParent`, for the category rows in key order.
void BuildCategories(engine::Node& listParent, engine::Node& tabParent);
// One item view per dress-table row in its category's list, waiting a frame before every
// 25th, and sooner when a frame's time share is spent (`world`'s work clock); the views are
// registered by item ID.
engine::Routine BuildItems(engine::World& world);
// Shows the open category's list with its tab active.
void OpenCurrentCategory();
// Frees and shows owned items ("DressItem") and shows the items of owned suits ("ShopADSSuit").
void ApplyUnlocks();

}  // namespace dressup
