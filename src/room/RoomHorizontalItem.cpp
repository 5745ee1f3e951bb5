/*
 * Drives a category tab: its lock, its look and the switch to its list. A tap on an open tab goes
 * straight to Ads_CallBack, while a locked one gets there through a rewarded video and Unlocked.
 * Lock state is not stored in the tab but worked out on demand from the category table and the
 * player's saved unlocks. The open category is shared through RoomData, which lets one tab close
 * the list and highlight of another.
 */
#include "room/RoomHorizontalItem.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "data/CommonData.h"
#include "engine/ui/Button.h"
#include "room/RoomAssets.h"
#include "room/RoomData.h"
#include "room/RoomLinks.h"
#include "services/AnalyticsController.h"

namespace {
engine::Image* ImageAt(engine::Node* node, const char* path) {
    auto* n = node ? node->Find(path) : nullptr;
    return n ? n->GetComponent<engine::Image>() : nullptr;
}

bool TabLocked(RoomMoveType type) {
    auto* row = CommonData::Instance().RoomPath.find(static_cast<int>(type));
    // Only a lockTab of 1 locks a category; one without a row counts as open.
    if (!row || row->lockTab != 1) return false;
    auto unlocked = CommonData::Instance().GameData().GetUnlockBgBigTypeList();
    // A lockable tab stays locked until its type number appears in the saved list.
    return std::find(unlocked.begin(), unlocked.end(), static_cast<int>(type)) == unlocked.end();
}

// The event of a paid tab unlock.
void SendTabItemGet(RoomMoveType type) {
    AnalyticsController::Instance().Send("item_get", EventParams{{"item_type1", 1}, {"item_type3", static_cast<int>(type)}});
}
}  // namespace

RoomHorizontalItem::RoomHorizontalItem(engine::Node* node, RoomMoveType type) : bigEquipType(type), mtans(node) {
    if (!node) return;
    if (auto* button = node->GetComponent<engine::Button>()) button->AddListener([this] { OnClickItem(); });
    bg = node->GetComponent<engine::Image>();
    Show = ImageAt(node, "Image");
    select = ImageAt(node, "select");
    auto* row = CommonData::Instance().RoomPath.find(static_cast<int>(type));
    if (row && Show) Show->sprite = ThumbSprite("roomcommon", row->picName);
    Helper::SetActive(node->Find("ads"), TabLocked(type));
}

RoomHorizontalItem* RoomHorizontalItem::Create(engine::Node* node, RoomMoveType type) {
    auto item = std::make_unique<RoomHorizontalItem>(node, type);
    auto* raw = item.get();
    // RoomData owns the tab from here on; creating the same type again destroys the earlier one.
    RoomData::Instance().RoomHorizontal[type] = std::move(item);
    return raw;
}

bool RoomHorizontalItem::IsOpen() const { return !TabLocked(bigEquipType); }

void RoomHorizontalItem::OnClickItem() {
    if (IsOpen()) {
        Ads_CallBack();
        CallLink(Links().playViolationInsert, "playViolationInsert", std::string("DIYPanel"));
    } else {
        // The tab lives as long as the panel's view; a reward arriving later must not touch it.
        engine::NodeRef alive = mtans;
        // Copied so that the callback carries the type by value and needs no pointer to this tab.
        RoomMoveType type = bigEquipType;
        CallLink(Links().playRewarded, "playRewarded", std::function<void()>([alive, type] {
            if (!alive || !RoomData::HasInstance()) {
                // The screen went meanwhile: the unlock and its event still count.
                CommonData::Instance().GameData().SetUnlockBg(static_cast<int>(type));
                SendTabItemGet(type);
                return;
            }
            // The tab is looked up by type rather than captured, so a missing one is simply
            // skipped.
            if (auto* tab = RoomData::Instance().Horizontal(type)) tab->Unlocked();
        }));
    }
    // Sent for every tap, on open and locked tabs alike, so it counts interest and not unlocks.
    AnalyticsController::Instance().Send("element_use", "ui_name", RoomMoveTypeName(bigEquipType));
}

void RoomHorizontalItem::Unlocked() {
    SendTabItemGet(bigEquipType);
    // The unlock is saved before the badge goes and the category opens, so IsOpen can read it from
    // the saved list.
    CommonData::Instance().GameData().SetUnlockBg(static_cast<int>(bigEquipType));
    if (auto* node = mtans.get()) Helper::SetActive(node->Find("ads"), false);
    Ads_CallBack();
}

void RoomHorizontalItem::Ads_CallBack() {
    auto& data = RoomData::Instance();
    // The old list and tab are switched off before the new ones go on. When the open tab is tapped
    // again both are the same, and this order leaves it showing.
    if (auto* list = data.Vertical(data.currentOpenGroup)) list->SetCanvasActive(false);
    if (auto* tab = data.Horizontal(data.currentOpenGroup)) tab->SetActive(false);
    data.currentOpenGroup = bigEquipType;
    if (auto* list = data.Vertical(bigEquipType)) list->SetCanvasActive(true);
    SetActive(true);
}

void RoomHorizontalItem::SetActive(bool isActive) {
    // The two pictures swap by opacity: an active tab has its background at 0 and its select
    // picture at 1, an inactive one the reverse.
    if (auto* b = bg.get()) b->color = engine::Color(1, 1, 1, isActive ? 0.f : 1.f);
    if (auto* s = select.get()) s->color = engine::Color(1, 1, 1, isActive ? 1.f : 0.f);
    // The icon also shifts sideways, to x -12 when active and 6.5 when not; the values are
    // absolute, so repeated calls do not add up.
    if (auto* icon = Show.get()) icon->GetNode().SetLocalPosition(engine::Vec2(isActive ? -12.f : 6.5f, 0.f));
}
