/*
 * Persisted values are read from the preference store on first use and then served from memory;
 * their setters update both at once, so writing the store directly would leave a stale copy here.
 * The ID lists bypass that cache and are read from the store each time. Book selection combines
 * those lists with the shared tables, which therefore have to be loaded first. The interstitial
 * settings are taken anew from the configuration provider on each call, so a provider installed
 * later takes effect without a restart.
 */
#include "data/GameData.h"

#include <ctime>

#include <algorithm>
#include <charconv>
#include <chrono>

#include <spdlog/spdlog.h>

#include "core/EventCenter.h"
#include "data/CommonData.h"
#include "data/ConstClass.h"
#include "data/IConfigRows.h"
#include "data/LocalPrefs.h"

namespace {

// With a default of 0 a missing key reads as true; a flag that should start out false passes 1 as
// its default, as Saved does.
LocalPrefs& Prefs() { return LocalPrefs::Instance(); }

// Inverted flags: 0 means true.
bool FromInverted(int stored) { return stored == 0; }
int ToInverted(bool value) { return value ? 0 : 1; }

// Whole-text integer; blanks around it and a leading '+' are allowed, as operators type
// rows like "0, 60, 120" by hand.
bool ParseInt(const std::string& text, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (b < e && blank(*b)) ++b;
    while (e > b && blank(e[-1])) --e;
    // from_chars accepts a minus but no plus, so the plus is skipped here. " +60 " gives 60, while
    // "+-5" keeps its plus and is refused.
    if (b + 1 < e && *b == '+' && b[1] != '-') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // Requiring p == e refuses trailing text such as "60s"; a number too large for int fails
    // through ec.
    return b < e && ec == std::errc() && p == e;
}

}  // namespace

const std::array<int, 3> GameData::kBuiltInRow = {1, 30, 30};

int GameData::BodySaveSum() {
    // -1 marks a value not read yet, so it cannot serve as a cached count.
    if (bodySaveSum == -1) bodySaveSum = Prefs().GetInt(ConstClass::BodySaveSum, 0);
    return bodySaveSum;
}

void GameData::SetBodySaveSum(int value) {
    bodySaveSum = value;
    Prefs().SetInt(ConstClass::BodySaveSum, value);
}

int GameData::RoomPos() {
    if (roomPos == -1) roomPos = Prefs().GetInt(ConstClass::RoomPos, 0);
    return roomPos;
}

void GameData::SetRoomPos(int value) {
    // 299 is kept and 300 becomes 0; the wrapped value is what gets cached and stored.
    roomPos = value < 300 ? value : 0;
    Prefs().SetInt(ConstClass::RoomPos, roomPos);
}

bool GameData::MusicSwitch() {
    if (!musicSwitch) musicSwitch = FromInverted(Prefs().GetInt(ConstClass::MusicSwitch, 0));
    return *musicSwitch;
}

void GameData::SetMusicSwitch(bool on) {
    musicSwitch = on;
    Prefs().SetInt(ConstClass::MusicSwitch, ToInverted(on));
    // Sent last, so a listener that asks MusicSwitch() already gets the new state.
    EventCenter::Broadcast(EventType::Music, on);
}

bool GameData::Saved() {
    if (!saved) saved = FromInverted(Prefs().GetInt(ConstClass::Saved, 1));
    return *saved;
}

void GameData::SetSaved(bool value) {
    saved = value;
    Prefs().SetInt(ConstClass::Saved, ToInverted(value));
}

std::string GameData::LocalTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::to_string(int64_t(now));
    // timegm reads the local calendar fields as if they were UTC, which adds the zone's offset: in
    // a zone two hours ahead, 1000 becomes 8200. The fallback above returns plain UTC seconds.
    return std::to_string(int64_t(timegm(&local)));
}

std::string GameData::LastTime() {
    // Without a stored time the moment of the first call is cached, so later calls in the same run
    // return that moment and not a newer one.
    if (!lastTime) lastTime = Prefs().GetString(ConstClass::LastTime, LocalTimeStamp());
    return *lastTime;
}

void GameData::SetLastTime(const std::string& value) {
    lastTime = value;
    Prefs().SetString(ConstClass::LastTime, value);
}

bool GameData::IsFirstGame() {
    if (!isFirstGame) isFirstGame = FromInverted(Prefs().GetInt(ConstClass::FirstGame, 0));
    return *isFirstGame;
}

void GameData::SetIsFirstGame(bool value) {
    isFirstGame = value;
    Prefs().SetInt(ConstClass::FirstGame, ToInverted(value));
}

// Despite their names, these setters add a single ID to a list and do not replace it.
void GameData::SetUnlockBigTypeList(int bigType) { Prefs().SetList(ConstClass::UnlockBigType, bigType); }
std::vector<int32_t> GameData::GetUnlockBigTypeList() { return Prefs().GetIntList(ConstClass::UnlockBigType); }
void GameData::SetUnlockBg(int roomType) { Prefs().SetList(ConstClass::UnlockBgBigType, roomType); }
std::vector<int32_t> GameData::GetUnlockBgBigTypeList() { return Prefs().GetIntList(ConstClass::UnlockBgBigType); }
void GameData::SetDressSuit(int suitId) { Prefs().SetList(ConstClass::ShopSuit, suitId); }
std::vector<int32_t> GameData::GetDressSuit() { return Prefs().GetIntList(ConstClass::ShopSuit); }
void GameData::SetADSDressSuit(int bookId) { Prefs().SetList(ConstClass::ShopADSSuit, bookId); }
std::vector<int32_t> GameData::GetADSDressSuit() { return Prefs().GetIntList(ConstClass::ShopADSSuit); }
void GameData::SetDressItem(int itemId) { Prefs().SetList(ConstClass::DressItem, itemId); }
std::vector<int32_t> GameData::GetDressItem() { return Prefs().GetIntList(ConstClass::DressItem); }
void GameData::SetRoomItem(int itemId) { Prefs().SetList(ConstClass::RoomItem, itemId); }
std::vector<int32_t> GameData::GetRoomItem() { return Prefs().GetIntList(ConstClass::RoomItem); }

// Suit IDs missing from the table are skipped. A book both obtained directly and contained in an
// owned suit appears twice, which does no harm to a membership test.
std::vector<int32_t> GameData::OwnedBooks() {
    std::vector<int32_t> owned = GetADSDressSuit();
    const auto& suits = CommonData::Instance().SuitTable;
    for (int suitId : GetDressSuit()) {
        if (const SuitJsonObject* suit = suits.find(suitId)) {
            owned.insert(owned.end(), suit->group.suitId.begin(), suit->group.suitId.end());
        }
    }
    return owned;
}

int GameData::GetBookId() {
    // A book owned through a suit shows "Owned": counting it down would hide its clock.
    const std::vector<int32_t> collected = OwnedBooks();
    for (const auto& entry : CommonData::Instance().BookTable) {
        const BookJsonObject& book = entry.second;
        if (book.isSuit != SuitType::Suit) continue;
        if (std::find(collected.begin(), collected.end(), book.ID) != collected.end()) continue;
        // Asking for the book also starts the countdown flag, so this is no plain query. The flag
        // is only ever raised here; when every book is owned it stays as it was.
        if (book.ID > 0) BookTimeIsStart = true;
        return book.ID;
    }
    return -1;
}

// A missing provider or row falls back silently, while an unusable row also logs a warning.
// Elements after the third are ignored.
std::array<int, 3> GameData::ConfigRow() const {
    auto provider = ConfigRows::Get();
    if (!provider) return kBuiltInRow;
    auto row = IsOrganicUser ? provider->GetNaturalConfig() : provider->GetBuyerConfig();
    if (!row) return kBuiltInRow;
    // A short or non-numeric row is unusable as a whole: mixing its good elements with
    // built-in ones would give a gate nobody configured.
    std::array<int, 3> numbers{};
    if (row->size() < 3) {
        WarnRowOnce(fmt::format("GameData: configuration row has {} elements, using the built-in row", row->size()));
        return kBuiltInRow;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!ParseInt((*row)[i], numbers[i])) {
            WarnRowOnce(fmt::format("GameData: configuration element '{}' is not an integer, using the built-in row",
                                    (*row)[i]));
            return kBuiltInRow;
        }
    }
    return numbers;
}

void GameData::WarnRowOnce(const std::string& warning) const {
    // Only the latest warning is remembered, so two that alternate are logged each time.
    if (warning == lastRowWarning_) return;
    lastRowWarning_ = warning;
    spdlog::warn("{}", warning);
}

int GameData::GetInsertCD() {
    auto row = ConfigRow();
    // With the row "0, 60, 120" the cool-down is 60 seconds, and 120 once a rewarded video has
    // paid out.
    return isRewardAdsCom ? row[2] : row[1];
}

// Only exactly 1 counts as yes; the built-in row therefore answers true.
bool GameData::GetIsCompliance() { return ConfigRow()[0] == 1; }
