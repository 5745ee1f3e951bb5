#pragma once
// First-time flags and action counters kept in the preference store for analytics.
// Flags read true while their key is missing (reading writes nothing); counters read 0
// and store it on first read.
#include "core/SingleTon.h"

class EventTempData : public SingleTon<EventTempData> {
public:
    bool Event_IsFirstGame();
    void SetEvent_IsFirstGame(bool value);
    bool Event_IsFirstClickStartBtn();
    void SetEvent_IsFirstClickStartBtn(bool value);
    bool Event_IsFirstClickMatrixBtn();
    void SetEvent_IsFirstClickMatrixBtn(bool value);
    bool Event_IsFirstClickCloseBookBtn();
    void SetEvent_IsFirstClickCloseBookBtn(bool value);
    bool Event_IsFirstClickSaveDBtn();
    void SetEvent_IsFirstClickSaveDBtn(bool value);
    bool Event_IsFirstClickPhotoBtn();
    void SetEvent_IsFirstClickPhotoBtn(bool value);
    bool Event_IsFirstSavePhotoToLocal();
    void SetEvent_IsFirstSavePhotoToLocal(bool value);
    bool Event_IsFirstSharePhotoToOther();
    void SetEvent_IsFirstSharePhotoToOther(bool value);

    // Single items unlocked by a rewarded video ("SingleUnlockNum").
    int SingleUnlockNum();
    void SetSingleUnlockNum(int value);
    // Suits granted by the air drop ("SuitUnlockNum").
    int SuitUnlockNum();
    void SetSuitUnlockNum(int value);
    // Characters started from the room panel ("CreateNewPlayer").
    int CreateNewPlayerNum();
    void SetCreateNewPlayerNum(int value);
};
