/*
 * Turns a saved doll into a code and puts a decoded doll into a save slot of its own. Exporting
 * reads the slot's file, blanks a nickname the game made itself and hands the rest to
 * dollcode::Encode. Importing picks a slot, strips what the player does not own, names the doll,
 * writes the file and only then raises the doll count. Ownership is worked out afresh from the
 * tables and the player's lists in GameData, so nothing is kept here between calls.
 */
#include "dressup/DollShare.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "dressup/DressAssets.h"
#include "services/AnalyticsController.h"

namespace dollshare {

namespace {

bool Contains(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

bool InBook(int bookId, int32_t item) {
    const auto* book = CommonData::Instance().BookTable.find(bookId);
    return book && Contains(book->group.suitId, item);
}

// Owned through a whole book: one the player collected, or one of a suit the player was given.
bool InOwnedBook(int32_t item) {
    auto& common = CommonData::Instance();
    for (int bookId : common.GameData().GetADSDressSuit())
        if (InBook(bookId, item)) return true;
    // Suits take one step more than collected books: the suit row lists book IDs, and each book
    // row lists the items.
    for (int suitId : common.GameData().GetDressSuit()) {
        const auto* suit = common.SuitTable.find(suitId);
        if (!suit) continue;
        for (int bookId : suit->group.suitId)
            if (InBook(bookId, item)) return true;
    }
    return false;
}

const std::string kFolder = "//BodyDir";
const std::string kStem = "//BodyDir/BodySave_";

}  // namespace

bool IsItemOwned(int32_t id) {
    const auto* row = CommonData::Instance().DressTableData().find(id);
    if (!row) return false;
    const auto unlocked = CommonData::Instance().GameData().GetDressItem();
    const bool listed = Contains(unlocked, id);
    // A row with both flags needs its own ID in the list, because a book that holds it does not
    // get past this test. A row with neither flag counts as owned.
    if (row->isUnlock && !listed) return false;
    if (row->isShowStore && !listed && !InOwnedBook(id)) return false;
    return true;
}

std::vector<int32_t> LockedItems(const std::vector<int32_t>& items) {
    std::vector<int32_t> locked;
    for (int32_t id : items)
        if (!IsItemOwned(id)) locked.push_back(id);
    return locked;
}

std::string SharedNickName(const LocalRoleData& doll) {
    return doll.NickName == dressup::DefaultNickName(doll.SaveNameID) ? std::string() : doll.NickName;
}

std::optional<std::string> ExportSlot(int slot) {
    auto doll = LocalDataManager::Instance().ReadData<LocalRoleData>("/BodyDir/BodySave_" + std::to_string(slot) + ".data");
    if (!doll) {
        spdlog::warn("doll code: slot {} could not be read", slot);
        return std::nullopt;
    }
    doll->NickName = SharedNickName(*doll);
    return dollcode::Encode(*doll);
}

std::optional<int> NewSlot() {
    // The dress panel's own rule: no save is ever replaced, even with the numbers run out.
    const int slot = LocalDataManager::Instance().NewSlot("BodyDir", "BodySave_", CommonData::Instance().GameData().BodySaveSum());
    if (slot <= 0) return std::nullopt;
    return slot;
}

ImportResult SaveImported(LocalRoleData doll) {
    ImportResult result;
    auto& analytics = AnalyticsController::Instance();
    auto slot = NewSlot();
    if (!slot) {
        result.error = "no free save slot is left";
        analytics.Send("doll_import", EventParams{{"result", std::string("failed")}, {"reason", result.error}});
        return result;
    }
    // A repeated ID is listed each time: with 5 locked, {5, 9, 5} gives leftOut {5, 5} and a saved
    // doll of {9}.
    for (int32_t id : LockedItems(doll.roleData)) result.leftOut.push_back(id);
    std::erase_if(doll.roleData, [&](int32_t id) { return Contains(result.leftOut, id); });
    // kStem ends without a number, so the slot reaches SaveData only through this field.
    doll.SaveNameID = *slot;
    // A doll exported from slot 3 as "Doll 3" arrives with no name; landing in slot 8 it becomes
    // "Doll 8".
    if (doll.NickName.empty()) doll.NickName = dressup::DefaultNickName(*slot);
    auto& files = LocalDataManager::Instance();
    if (!files.EnsureFolder(kFolder) || !files.SaveData(doll, kStem)) {
        result.error = "the doll could not be written to the data folder";
        analytics.Send("doll_import", EventParams{{"result", std::string("failed")}, {"reason", result.error}});
        return result;
    }
    auto& game = CommonData::Instance().GameData();
    // NewSlot can return a number below the count once the highest are used up: with a count of 9
    // and slot 4, the count stays 9.
    game.SetBodySaveSum(std::max(game.BodySaveSum(), *slot));
    LocalPrefs::Instance().Commit(true);
    result.slot = *slot;
    analytics.Send("doll_import", EventParams{{"result", std::string("ok")}, {"slot", *slot},
                                              {"left_out", int(result.leftOut.size())}});
    return result;
}

}  // namespace dollshare
