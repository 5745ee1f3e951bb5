/*
 * Holds only compile-time constants, with no state and no instance needed to use them.
 */
#pragma once
// Preference key names, save path pieces and two timing constants.

struct ConstClass {
    static constexpr const char* BodyDir = "/BodyDir";
    // The leading slash is part of the value here and in BodyDir but not in RoomSave, so code that
    // joins paths must add one only for the latter.
    static constexpr const char* BodySave = "/BodySave_";
    static constexpr const char* RoomSave = "RoomSave_";
    static constexpr const char* ShopSuit = "ShopSuit";
    static constexpr const char* ShopADSSuit = "ShopADSSuit";
    static constexpr const char* DressItem = "DressItem";
    static constexpr const char* RoomItem = "RoomItem";
    static constexpr const char* MusicSwitch = "MusicSwitch";
    static constexpr const char* Saved = "Saved";
    // The text differs from the constant's name, as it does for CreateNewPlayerNum. Renaming a
    // constant leaves stored data alone, while changing its text makes values kept under the old
    // key unreachable.
    static constexpr const char* FirstGame = "FirstPlayGame";
    static constexpr const char* UnlockBigType = "UnlockBigType";
    static constexpr const char* UnlockBgBigType = "UnlockBgBigType";
    static constexpr float PanelTime = 0.1f;  // seconds
    static constexpr float RateTime = 1.0f;   // seconds
    static constexpr const char* BodySaveSum = "BodySaveSum";
    static constexpr const char* RoomPos = "RoomPos";
    static constexpr const char* LastTime = "LastTime";
    static constexpr const char* TestAirAB = "TestAirAB";
    static constexpr const char* RadomTimes = "RadomTimes";
    static constexpr const char* SuitUnlockNum = "SuitUnlockNum";
    static constexpr const char* SingleUnlockNum = "SingleUnlockNum";
    static constexpr const char* CreateNewPlayerNum = "CreateNewPlayer";
};
