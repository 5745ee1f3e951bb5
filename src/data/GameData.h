#pragma once
// The live game state: persisted values cached over the preference store, plus state that
// lives for one run only. Owned by CommonData.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/BookJsonObject.h"

class GameData {
public:
    // ---- run-only state ----
    double OnLineTime = 0;                     // seconds towards the next "app_run" event
    std::optional<BookJsonObject> TargetBook;  // the book whose countdown runs now
    bool BookTimeIsStart = false;              // the book countdown is running
    float bookTime = 0;                        // seconds left in the book countdown
    bool IsReceiveBook = false;                // countdown over, the book can be collected
    bool IsFirstOpenBox = true;                // the air-drop box was not opened this run
    bool isRewardAdsCom = false;               // a rewarded video paid out this run
    bool IsOrganicUser = false;                // the install was attributed as organic

    // ---- persisted properties (read once, written at once) ----
    // Number of saved characters ("BodySaveSum", default 0).
    int BodySaveSum();
    void SetBodySaveSum(int value);
    // Running position counter of placed room items ("RoomPos"); 300 and above wrap to 0.
    int RoomPos();
    void SetRoomPos(int value);
    // Music on ("MusicSwitch", inverted flag); the setter broadcasts Music.
    bool MusicSwitch();
    void SetMusicSwitch(bool on);
    // The room panel finished its set-up once ("Saved", inverted flag, default not yet).
    bool Saved();
    void SetSaved(bool value);
    // Time stamp of the last focus loss ("LastTime", default: now), as LocalTimeStamp().
    std::string LastTime();
    // The current local date and time as decimal seconds since 1970-01-01 00:00 of the
    // local clock (UTC seconds plus the zone's offset).
    static std::string LocalTimeStamp();
    void SetLastTime(const std::string& value);
    // First game of this install ("FirstPlayGame", inverted flag).
    bool IsFirstGame();
    void SetIsFirstGame(bool value);

    // ---- append-only ID lists ----
    void SetUnlockBigTypeList(int bigType);
    std::vector<int32_t> GetUnlockBigTypeList();
    void SetUnlockBg(int roomType);
    std::vector<int32_t> GetUnlockBgBigTypeList();
    void SetDressSuit(int suitId);
    std::vector<int32_t> GetDressSuit();
    void SetADSDressSuit(int bookId);
    std::vector<int32_t> GetADSDressSuit();
    void SetDressItem(int itemId);
    std::vector<int32_t> GetDressItem();
    void SetRoomItem(int itemId);
    std::vector<int32_t> GetRoomItem();

    // Books the player owns: those obtained ("ShopADSSuit") and the members of owned suits.
    std::vector<int32_t> OwnedBooks();
    // First book of the book table (file order) the player does not own, or -1; starts its timer.
    int GetBookId();
    // Interstitial cool-down in seconds from the user group's configuration row.
    int GetInsertCD();
    // Whether category tabs may request interstitials.
    bool GetIsCompliance();

    // The row used when no usable configuration row exists.
    static const std::array<int, 3> kBuiltInRow;

private:
    // The three numbers of the user group's row, or the built-in row.
    std::array<int, 3> ConfigRow() const;
    // Logs a warning about the configuration row once, not on every frame that reads it;
    // a different warning (the row changed) is logged again.
    void WarnRowOnce(const std::string& warning) const;

    mutable std::string lastRowWarning_;

    int bodySaveSum = -1;
    int roomPos = -1;
    std::optional<bool> musicSwitch;
    std::optional<bool> saved;
    std::optional<std::string> lastTime;
    std::optional<bool> isFirstGame;
};
