/*
 * Fills the open dress screen from the tables and the player's saved unlocks. BuildCategories has
 * to run first, because BuildItems hangs each item under the list registered for its category in
 * DressData. ApplyUnlocks reaches only item views that already exist, so it belongs after both.
 */
#include "dressup/DressCatalogue.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "engine/motion/FrameBudget.h"
#include "engine/scene/World.h"
#include "dressup/DressAssets.h"
#include "dressup/DressData.h"

namespace dressup {

void BuildCategories(engine::Node& listParent, engine::Node& tabParent) {
    auto& data = DressData::Instance();
    for (const auto& [key, row] : CommonData::Instance().DressPath) {
        const auto type = BigEquipType(row.ID);
        if (auto list = CreateView(kDressListTemplate, &listParent)) {
            list->SetName("List_" + BigEquipTypeName(type));
            data.DressVerticalGroup()[type] = std::make_unique<DressVerticalItem>(*list, type);
        }
        if (auto tab = CreateView(kDressTabTemplate, &tabParent)) {
            tab->SetName("Tab_" + BigEquipTypeName(type));
            data.DressHorizontal()[type] = std::make_unique<DressHorizontalItem>(*tab, type);
        }
    }
}

engine::Routine BuildItems(engine::World& world) {
    int made = 0;
    // At most a batch a frame, and less when the batch would take more than a frame's share.
    engine::FrameBudget budget(world);
    for (const auto& [id, record] : CommonData::Instance().DressTableData()) {
        // At made = 0 the remainder is 0 too, so even the first item waits a frame.
        if (made % kItemsPerFrame == 0 || budget.Spent()) co_await budget.NextFrame();
        ++made;
        // The panel may have closed during the wait and taken DressData with it, so it is looked
        // up again on each pass and no reference to it is held across the co_await.
        if (!DressData::HasInstance()) co_return;
        auto& data = DressData::Instance();
        auto list = data.DressVerticalGroup().find(record.BigEquipTypeID);
        engine::Node* content = list == data.DressVerticalGroup().end() ? nullptr : list->second->CreateTransform.get();
        if (!content) {
            spdlog::warn("dress: item {} has no list for category {}", id, int(record.BigEquipTypeID));
            continue;
        }
        auto view = CreateView(kDressItemTemplate, content);
        if (!view) continue;
        view->SetName(std::to_string(id));
        data.DressAllGridItem()[id] = std::make_unique<DressItem>(*view, record);
    }
}

void OpenCurrentCategory() {
    auto& data = DressData::Instance();
    auto& tabs = data.DressHorizontal();
    // Goes past OnClickItem, so opening this way asks for no video, shows no interstitial and
    // sends no element_use event.
    if (auto it = tabs.find(data.currentOpenGroup); it != tabs.end()) it->second->Ads_CallBack();
}

void ApplyUnlocks() {
    auto& data = DressData::Instance();
    auto& common = CommonData::Instance();
    for (int id : common.GameData().GetDressItem()) {
        if (auto* item = data.Item(id)) {
            item->SetAdsItem(false);
            item->Lock(true);
        }
    }
    for (int bookId : common.GameData().GetADSDressSuit()) {
        const auto* book = common.BookTable.find(bookId);
        if (!book) continue;
        // The ads state is left alone here: a book makes its items visible, but one that also
        // needs a video keeps its badge, matching dollshare::IsItemOwned.
        for (int id : book->group.suitId) {
            if (auto* item = data.Item(id)) item->Lock(true);
        }
    }
}

}  // namespace dressup
