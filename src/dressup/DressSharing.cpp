/*
 * Turns the doll on screen into a code, hands that code out, and dresses the character from a
 * decoded doll. Reading and wearing both go through the live DressRole; without one the results
 * are empty and nothing is put on. A code leaves as a link when the platform offers link sharing,
 * otherwise through the clipboard, and both routes report a "doll_export" event. Taking off locked
 * items builds on the same list that LockedWorn returns.
 */
#include "dressup/DressSharing.h"

#include <spdlog/spdlog.h>

#include "core/Tools.h"
#include "data/CommonData.h"
#include "dressup/DollCode.h"
#include "dressup/DollShare.h"
#include "dressup/DressAssets.h"
#include "dressup/DressCalls.h"
#include "dressup/DressData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressRole.h"
#include "services/AnalyticsController.h"

namespace dressup {

namespace {
constexpr int kCopiedText = 14002;
constexpr int kCopyFailedText = 14017;
constexpr int kLinkCopiedText = 16061;
constexpr int kLinkFailedText = 16062;
constexpr int kLinkTitleText = 16063;

// Where the game has an address, the code travels as a link that opens it.
void ShareDollLink(platform::IGameLinks& links, const std::string& code, const std::string& from) {
    // The callback keeps its own copy of `from`, so it does not depend on the caller's string
    // still existing when the result arrives.
    links.ShareLink(dollcode::LinkOf(links.PageAddress(), code), LangText(kLinkTitleText), [from](platform::LinkShared how) {
        using platform::LinkShared;
        if (how == LinkShared::Failed) spdlog::warn("doll code: the link could neither be shared nor copied");
        const char* way = how == LinkShared::Shared      ? "shared"
                          : how == LinkShared::Copied    ? "copied"
                          : how == LinkShared::Cancelled ? "cancelled"
                                                         : "failed";
        // "copied" is 1 only for a link that was copied, so one sent through the share sheet
        // counts 0; "link" tells the four outcomes apart. The clipboard route sends no "link"
        // field.
        AnalyticsController::Instance().Send("doll_export", EventParams{{"from", from},
                                                                        {"copied", how == LinkShared::Copied ? 1 : 0},
                                                                        {"link", std::string(way)}});
        // The share sheet speaks for itself; a copy needs saying.
        if (how == LinkShared::Copied) Toast(kLinkCopiedText);
        if (how == LinkShared::Failed) Toast(kLinkFailedText);
    });
}
}  // namespace

std::string CurrentDollCode(const std::string& nickName) {
    auto* role = DressRole::_instance;
    if (!role) return {};
    LocalRoleData doll;
    doll.BodyColor = role->BodyColorID();
    doll.HairColor = role->HairColorID();
    doll.NickName = nickName;
    // WornIds lists the bottom layer first, and the doll keeps that order.
    for (int id : role->WornIds()) doll.roleData.push_back(id);
    return dollcode::Encode(doll);
}

void CopyDollCode(const std::string& code, const std::string& from) {
    // An empty code skips the link route and ends below as a failed copy, so the player still gets
    // a message.
    if (auto links = Tools::Instance().gameLinks; links && !code.empty()) {
        ShareDollLink(*links, code, from);
        return;
    }
    auto& clipboard = Tools::Instance().clipboard;
    const bool copied = !code.empty() && clipboard && clipboard->SetText(code);
    if (!copied) spdlog::warn("doll code: could not copy {} to the clipboard", code);
    AnalyticsController::Instance().Send("doll_export", EventParams{{"from", from},
                                                                    {"copied", copied ? 1 : 0}});
    Toast(copied ? kCopiedText : kCopyFailedText);
}

void WearImported(const LocalRoleData& doll) {
    auto* role = DressRole::_instance;
    if (!role) return;
    role->SetHairColorID(doll.HairColor);
    auto& data = DressData::Instance();
    for (int id : doll.roleData) {
        // An ID without a catalogue entry is skipped and logged; the remaining items are still put
        // on.
        if (DressItem* item = data.Item(id)) DressItemMgr::Instance().CreateByData(item);
        else spdlog::info("doll code: item {} is not in the catalogue", id);
    }
}

std::vector<int32_t> LockedWorn() {
    auto* role = DressRole::_instance;
    if (!role) return {};
    std::vector<int32_t> worn;
    for (int id : role->WornIds()) worn.push_back(id);
    return dollshare::LockedItems(worn);
}

void TakeOffLocked() {
    auto& table = CommonData::Instance().DressTableData();
    // The list is complete before the first item comes off, so changing the worn items does not
    // disturb the loop. Items are cleared by their category, which is why the table row is needed.
    for (int32_t id : LockedWorn())
        if (const auto* row = table.find(id)) DressItemMgr::Instance().ClearByType(row->BigEquipTypeID);
}

}  // namespace dressup
