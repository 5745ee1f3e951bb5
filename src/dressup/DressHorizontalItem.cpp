/*
 * Runs one category tab: it draws the tab, decides whether a click opens it or plays a rewarded
 * video, and switches the screen to its category. Click and reward callbacks carry only the
 * category and find the tab again through DressData, since the screen can close before they run.
 * The unlock is read from GameData each time, not stored in the tab. Both a plain click and a paid
 * unlock end in Ads_CallBack, which moves the shared currentOpenGroup to the new category.
 */
#include "dressup/DressHorizontalItem.h"

#include <algorithm>

#include "core/Helper.h"
#include "data/CommonData.h"
#include "dressup/ColorPanel.h"
#include "dressup/DressAssets.h"
#include "dressup/DressCalls.h"
#include "dressup/DressData.h"
#include "dressup/DressStage.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "services/AnalyticsController.h"

namespace {
// Does nothing when the screen or the tab is gone; OnClickItem relies on fn not running to notice
// that.
template <class F>
void WithTab(BigEquipType type, F fn) {
    if (!DressData::HasInstance()) return;
    auto& tabs = DressData::Instance().DressHorizontal();
    auto it = tabs.find(type);
    if (it != tabs.end() && it->second) fn(*it->second);
}

// The event of a paid tab unlock.
void SendTabItemGet(BigEquipType type) {
    AnalyticsController::Instance().Send("item_get", EventParams{{"item_type1", 0}, {"item_type3", int(type)}});
}
}  // namespace

std::string BigEquipTypeName(BigEquipType type) {
    static const char* const kNames[] = {"",        "Body",    "FrontHair", "BackHair", "Eye",       "Brow",
                                         "Mouth",   "Waistcoat", "Coat",    "Trosers",  "Skirt",     "Dress",
                                         "Sock",    "Shoes",   "FaceDress", "HeadDress", "Package",  "Wing",
                                         "Neck"};
    // Entry 0 is a filler so that the value serves as the index: 8 gives "Coat", while 0 or 19
    // come back as digits.
    const int v = int(type);
    return v >= 1 && v <= 18 ? kNames[v] : std::to_string(v);
}

DressHorizontalItem::DressHorizontalItem(engine::Node& view, BigEquipType type) : bigEquipType(type), transform(&view) {
    if (auto* button = view.GetComponent<engine::Button>()) {
        button->AddListener([type] { WithTab(type, [](DressHorizontalItem& tab) { tab.OnClickItem(); }); });
    }
    bg = view.GetComponent<engine::Image>();
    if (auto* icon = view.Find("Image")) Show = icon->GetComponent<engine::Image>();
    if (auto* highlight = view.Find("select")) select = highlight->GetComponent<engine::Image>();
    const auto* path = CommonData::Instance().DressPath.find(int(type));
    if (auto* icon = Show.get(); icon && path) icon->sprite = dressup::ThumbSprite("dresscommon", path->picName);
    Helper::SetActive(view.Find("ads"), !IsOpen());
    SetBGActive(false);
}

bool DressHorizontalItem::IsOpen() const {
    const auto* path = CommonData::Instance().DressPath.find(int(bigEquipType));
    // A category with no row counts as open, and so does a lockTab other than 1; the rest depend
    // on the saved list.
    if (!path || path->lockTab != 1) return true;
    auto unlocked = CommonData::Instance().GameData().GetUnlockBigTypeList();
    return std::find(unlocked.begin(), unlocked.end(), int(bigEquipType)) != unlocked.end();
}

void DressHorizontalItem::OnClickItem() {
    if (IsOpen()) {
        Ads_CallBack();
        dressup::PlayViolationInsert("DressPanel");
    } else if (dressup::HasAds()) {
        const BigEquipType type = bigEquipType;
        dressup::PlayRewarded(
                      [type] {
                          // Saved before the tab is looked up, so the unlock holds even if the
                          // screen has closed. Either Unlock or the fallback below sends item_get,
                          // so one payout gives one event.
                          CommonData::Instance().GameData().SetUnlockBigTypeList(int(type));
                          bool done = false;
                          WithTab(type, [&](DressHorizontalItem& tab) { tab.Unlock(); done = true; });
                          if (!done) SendTabItemGet(type);  // the screen went meanwhile
                      },
                      std::string());
    }
    AnalyticsController::Instance().Send("element_use", "ui_name", BigEquipTypeName(bigEquipType));
}

void DressHorizontalItem::Unlock() {
    SendTabItemGet(bigEquipType);
    if (auto* view = transform.get()) {
        Helper::SetActive(view->Find("ads"), false);
    }
    Ads_CallBack();
}

void DressHorizontalItem::Ads_CallBack() {
    auto& data = DressData::Instance();
    auto& lists = data.DressVerticalGroup();
    // currentOpenGroup still names the old category here and must be overwritten only after that
    // list and tab are reset. Reopening the same category hides its list and shows it again.
    if (auto it = lists.find(data.currentOpenGroup); it != lists.end()) it->second->SetCanvasActive(false);
    if (data.currentOpenGroup != bigEquipType) WithTab(data.currentOpenGroup, [](DressHorizontalItem& tab) { tab.SetBGActive(false); });
    data.currentOpenGroup = bigEquipType;
    if (auto it = lists.find(bigEquipType); it != lists.end()) it->second->SetCanvasActive(true);
    SetBGActive(true);
    const bool hair = bigEquipType == BigEquipType::FrontHair || bigEquipType == BigEquipType::BackHair;
    if (ColorPanel::_instance) ColorPanel::_instance->Show(hair);
    DressStage::SetPlayerPosAni(hair ? -180.f : -100.f);
}

void DressHorizontalItem::SetBGActive(bool isActive) {
    // The two images trade places: the root image turns transparent as the highlight appears, and
    // the icon moves from x 6.5 to -12.
    if (auto* img = bg.get()) img->color = engine::Color(1, 1, 1, isActive ? 0.f : 1.f);
    if (auto* img = select.get()) img->color = engine::Color(1, 1, 1, isActive ? 1.f : 0.f);
    if (auto* icon = Show.get()) icon->GetNode().SetLocalPosition(engine::Vec3{isActive ? -12.f : 6.5f, 0, 0});
}
