/*
 * Handles a catalogue entry from its creation to the tap that uses or unlocks it. Create gives
 * ownership to RoomData and applies the row's lock; OnClickItem then either passes the entry to
 * RoomItemMgr or starts a rewarded video. The reward finds its entry again by ID in RoomData, and
 * both of its outcomes store the unlock, raise the counter and send the event.
 */
#include "room/RoomGridItem.h"

#include "core/Helper.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "engine/ui/Button.h"
#include "room/RoomAssets.h"
#include "room/RoomData.h"
#include "room/RoomItemMgr.h"
#include "room/RoomLinks.h"
#include "services/AnalyticsController.h"

namespace {
// The event of a paid room item unlock.
void SendItemGet(RoomMoveType category) {
    AnalyticsController::Instance().Send(
        "item_get", EventParams{{"item_type1", 1},
                                {"item_id", static_cast<float>(static_cast<int>(category))},
                                {"item_type2", RoomMoveTypeName(category)}});
}
}  // namespace

RoomGridItem::RoomGridItem(engine::Node* node, const RoomJsonObject& row) : transform(node), m_table(row) {
    if (!node) return;
    image = node->GetComponent<engine::Image>();
    if (auto* button = node->GetComponent<engine::Button>()) button->AddListener([this] { OnClickItem(); });
    auto* path = CommonData::Instance().RoomPath.find(static_cast<int>(row.categoryId));
    auto* show = node->Find("showImage");
    auto* showImage = show ? show->GetComponent<engine::Image>() : nullptr;
    if (showImage && path) showImage->sprite = ThumbSprite(path->picName, std::to_string(row.ID));
    // Hides the badge at first; Create turns it on afterwards for a locked row.
    SetAdsItem(false);
}

RoomGridItem* RoomGridItem::Create(engine::Node* node, const RoomJsonObject& row) {
    auto item = std::make_unique<RoomGridItem>(node, row);
    auto* raw = item.get();
    auto& data = RoomData::Instance();
    // The map owns the entry, and a second row with the same ID would destroy the first, so raw
    // pointers hold only while the entry stays in the map.
    data.RoomAllGridItem[row.ID] = std::move(item);
    // A true isUnlock marks a row that has to be unlocked, not one that already is.
    if (row.isUnlock) {
        data.RoomAllGridLockItem[row.ID] = raw;
        raw->SetAdsItem(true);
    }
    return raw;
}

void RoomGridItem::SetSelected(bool selected) {
    if (auto* img = image.get()) img->sprite = ThumbSprite("ui", selected ? "item_frame_on" : "item_frame_off");
}

engine::Node* RoomGridItem::AdsIcon() {
    // A lookup that found nothing is repeated on the next call, since only a live reference is
    // kept.
    if (!adsItem) {
        if (auto* node = transform.get()) adsItem = node->Find("ads");
    }
    return adsItem.get();
}

void RoomGridItem::SetAdsItem(bool isLock) {
    isAdsItem = isLock;
    Helper::SetActive(AdsIcon(), isLock);
}

void RoomGridItem::OnClickItem() {
    if (!isAdsItem) {
        RoomItemMgr::Instance().OnClickRoomItem(*this);
        return;
    }
    // The entry may be gone when the reward arrives (panel closed): the unlock, its event and
    // the counter still count; there is no screen for the reward window.
    int id = m_table.ID;
    // The ID and category are copied because the callback must not reach through this entry, which
    // may no longer exist.
    RoomMoveType category = m_table.categoryId;
    CallLink(Links().playRewarded, "playRewarded", std::function<void()>([id, category] {
        if (RoomData::HasInstance()) {
            auto& all = RoomData::Instance().RoomAllGridItem;
            // Both the entry and its view have to be alive; otherwise the unlock is recorded below
            // without touching the screen.
            if (auto it = all.find(id); it != all.end() && it->second->transform) {
                it->second->CallBack();
                return;
            }
        }
        CommonData::Instance().GameData().SetRoomItem(id);
        auto& counters = EventTempData::Instance();
        counters.SetSingleUnlockNum(counters.SingleUnlockNum() + 1);
        SendItemGet(category);
    }));
}

void RoomGridItem::CallBack() {
    // Dropping the lock first makes the next tap use the item instead of playing another video.
    SetAdsItem(false);
    CommonData::Instance().GameData().SetRoomItem(m_table.ID);
    CallLink(Links().openReward, "openReward", m_table.categoryId, m_table.ID);
    auto& counters = EventTempData::Instance();
    counters.SetSingleUnlockNum(counters.SingleUnlockNum() + 1);
    SendItemGet(m_table.categoryId);
}
