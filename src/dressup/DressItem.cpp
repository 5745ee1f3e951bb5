#include "dressup/DressItem.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "dressup/DressAssets.h"
#include "dressup/DressCalls.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressRole.h"
#include "dressup/RoleItem.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Feedback.h"
#include "services/AnalyticsController.h"

namespace {
// Runs `fn` on the live view of item `id`, when the dress screen still has one.
template <class F>
void WithItem(int id, F fn) {
    // Checked first so that a late click or reward ends quietly once the screen's data has been
    // dropped.
    if (!DressData::HasInstance()) return;
    if (auto* item = DressData::Instance().Item(id)) fn(*item);
}

// The event of a paid item unlock.
void SendItemGet(int id, BigEquipType type) {
    AnalyticsController::Instance().Send(
        "item_get", EventParams{{"item_type1", 0}, {"item_id", id}, {"item_type2", float(int(type))}});
}
}  // namespace

DressItem::DressItem(engine::Node& view, const DressJsonObject& record) : transform(&view), m_table(record) {
    image = view.GetComponent<engine::Image>();
    const int id = record.ID;
    // The button may outlive this object (the data goes before the view): find it by ID.
    if (auto* button = view.GetComponent<engine::Button>()) {
        button->AddListener([id] { WithItem(id, [](DressItem& item) { item.OnClickItem(); }); });
    }
    if (const auto* path = CommonData::Instance().DressPath.find(int(record.BigEquipTypeID))) thumbBundle_ = path->picName;
    // Items made while their list is open show at once; the others when it opens.
    if (DressData::HasInstance()) {
        auto& lists = DressData::Instance().DressVerticalGroup();
        auto list = lists.find(record.BigEquipTypeID);
        ShowThumb(list != lists.end() && list->second->Shown());
    }
    // The neutral look comes first and the record's flags then override it: isShowStore hides the
    // view and isUnlock puts it behind a video. ApplyUnlocks reverses these for owned items, so it
    // has to run after construction.
    SetFrame(false);
    SetAdsItem(false);
    SetAnimIcon(false);
    if (record.isShowStore) Lock(false);
    if (record.isUnlock) SetAdsItem(true);
    if (record.aminType != AnimType::None) SetAnimIcon(true);
}

void DressItem::ShowThumb(bool shown) {
    auto* view = transform.get();
    auto* thumb = view ? view->Find("showImage") : nullptr;
    auto* img = thumb ? thumb->GetComponent<engine::Image>() : nullptr;
    if (!img || thumbBundle_.empty()) return;
    // Hiding lets go of the sprite, and showing fetches one only when none is held, so showing a
    // list twice does not load its pictures again.
    if (!shown)
        img->sprite = nullptr;
    else if (!img->sprite)
        img->sprite = dressup::ThumbSprite(thumbBundle_, std::to_string(m_table.ID));
}

void DressItem::OnClickItem() {
    if (!isAdsItem) {
        DressItemMgr::Instance().OnClickDressItem(this);
        return;
    }
    const int id = m_table.ID;
        dressup::PlayRewarded(
                  [id] {
                      // Tells whether a live item ran CallBack. The branch below repeats
                      // CallBack's saving, event and counter without the window, so a change to
                      // one belongs in the other too.
                      bool done = false;
                      WithItem(id, [&](DressItem& item) { item.CallBack(); done = true; });
                      // The screen went while the video played: the unlock, its event
                      // and the counter still count; there is no screen for the window.
                      if (!done) {
                          spdlog::info("dress: item {} unlocked after its view went", id);
                          CommonData::Instance().GameData().SetDressItem(id);
                          const auto* row = CommonData::Instance().DressTableData().find(id);
                          // An item without a table row is still reported, with category number 0.
                          SendItemGet(id, row ? row->BigEquipTypeID : BigEquipType{});
                          auto& counters = EventTempData::Instance();
                          counters.SetSingleUnlockNum(counters.SingleUnlockNum() + 1);
                      }
                  },
                  std::string());
}

void DressItem::CallBack() {
    // With the lock cleared, the next click reaches DressItemMgr instead of asking for another
    // video.
    SetAdsItem(false);
    CommonData::Instance().GameData().SetDressItem(m_table.ID);
    SendItemGet(int(m_table.ID), m_table.BigEquipTypeID);
    dressup::OpenPanel("AdsCongratulaPanel",
                  std::vector<std::any>{m_table.BigEquipTypeID, int(m_table.ID), 0});
    auto& counters = EventTempData::Instance();
    counters.SetSingleUnlockNum(counters.SingleUnlockNum() + 1);
}

void DressItem::SetAdsItem(bool isLock) {
    // The flag, not the badge, decides what a click does; setting both here keeps them in
    // agreement.
    isAdsItem = isLock;
    Helper::SetActive(AdsIcon(), isLock);
}

void DressItem::SetAnimIcon(bool isShow) {
    Helper::SetActive(AnimIcon(), isShow);
}

void DressItem::Lock(bool isShow) {
    // Deactivated rather than faded so that a hidden item leaves no hole in the grid.
    if (auto* view = transform.get()) view->SetActive(isShow);
}

bool DressItem::IsShown() const {
    auto* view = transform.get();
    return view && view->ActiveSelf();
}

void DressItem::OnSelect() {
    SetFrame(true);
    if (auto* role = DressRole::_instance) {
        // The player's pick settles onto the doll (not a whole look put on at once).
        if (RoleItem* worn = role->CreateItem(m_table.ID); worn && worn->node()) engine::PlaySettle(worn->GetNode());
    } else {
        spdlog::warn("dress: no character to put {} on", m_table.ID);
    }
}

void DressItem::OnDisSelect() {
    SetFrame(false);
    if (auto* role = DressRole::_instance) role->RemoveItem(m_table.ID);
}

void DressItem::ByReplace() { OnDisSelect(); }

void DressItem::DeleteID(bool isSelect) { SetFrame(isSelect); }

engine::Node* DressItem::AdsIcon() {
    // Only a found child is kept, so a view without one is searched again on each call and the
    // result stays nullptr.
    if (!adsItem) {
        if (auto* view = transform.get()) adsItem = view->Find("ads");
    }
    return adsItem.get();
}

engine::Node* DressItem::AnimIcon() {
    if (!animIcon) {
        if (auto* view = transform.get()) animIcon = view->Find("anim");
    }
    return animIcon.get();
}

void DressItem::SetFrame(bool selected) {
    // Recorded before the picture is tested, so IsSelectedLook answers even when there is no frame
    // picture to change.
    selectedLook_ = selected;
    if (auto* img = image.get()) {
        img->sprite = dressup::ThumbSprite("dresscommon", selected ? "dressItemSelect" : "dressItemUnSelect");
    }
}
