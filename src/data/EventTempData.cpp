/*
 * Reads and writes one-time event flags and running totals straight through the LocalPrefs
 * singleton, with no copy held in this class. A getter and its setter meet only through the key
 * they share, so the two have to change together. The flags spell their keys as literals, while
 * the three counters take theirs from ConstClass. Nothing here clears a flag or adds to a counter
 * by itself: the caller reads, acts and writes the new value back.
 */
#include "data/EventTempData.h"

#include "data/ConstClass.h"
#include "data/LocalPrefs.h"

// The answer stays true on repeated calls until a caller stores false. Renaming the key would make
// installs that already stored false count as first-time again.
bool EventTempData::Event_IsFirstGame() { return LocalPrefs::Instance().GetBool("Event_IsFirstGame", true); }
void EventTempData::SetEvent_IsFirstGame(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstGame", value); }
bool EventTempData::Event_IsFirstClickStartBtn() { return LocalPrefs::Instance().GetBool("Event_IsFirstClickStartBtn", true); }
void EventTempData::SetEvent_IsFirstClickStartBtn(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstClickStartBtn", value); }
bool EventTempData::Event_IsFirstClickMatrixBtn() { return LocalPrefs::Instance().GetBool("Event_IsFirstClickMatrixBtn", true); }
void EventTempData::SetEvent_IsFirstClickMatrixBtn(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstClickMatrixBtn", value); }
bool EventTempData::Event_IsFirstClickCloseBookBtn() { return LocalPrefs::Instance().GetBool("Event_IsFirstClickCloseBookBtn", true); }
void EventTempData::SetEvent_IsFirstClickCloseBookBtn(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstClickCloseBookBtn", value); }
bool EventTempData::Event_IsFirstClickSaveDBtn() { return LocalPrefs::Instance().GetBool("Event_IsFirstClickSaveDBtn", true); }
void EventTempData::SetEvent_IsFirstClickSaveDBtn(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstClickSaveDBtn", value); }
bool EventTempData::Event_IsFirstClickPhotoBtn() { return LocalPrefs::Instance().GetBool("Event_IsFirstClickPhotoBtn", true); }
void EventTempData::SetEvent_IsFirstClickPhotoBtn(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstClickPhotoBtn", value); }
bool EventTempData::Event_IsFirstSavePhotoToLocal() { return LocalPrefs::Instance().GetBool("Event_IsFirstSavePhotoToLocal", true); }
void EventTempData::SetEvent_IsFirstSavePhotoToLocal(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstSavePhotoToLocal", value); }
bool EventTempData::Event_IsFirstSharePhotoToOther() { return LocalPrefs::Instance().GetBool("Event_IsFirstSharePhotoToOther", true); }
void EventTempData::SetEvent_IsFirstSharePhotoToOther(bool value) { LocalPrefs::Instance().SetBool("Event_IsFirstSharePhotoToOther", value); }

// The setter replaces the stored total instead of adding to it. To count one more unlock with 4
// stored, a caller reads 4 and passes 5.
int EventTempData::SingleUnlockNum() { return LocalPrefs::Instance().GetInt(ConstClass::SingleUnlockNum, 0); }
void EventTempData::SetSingleUnlockNum(int value) { LocalPrefs::Instance().SetInt(ConstClass::SingleUnlockNum, value); }
int EventTempData::SuitUnlockNum() { return LocalPrefs::Instance().GetInt(ConstClass::SuitUnlockNum, 0); }
void EventTempData::SetSuitUnlockNum(int value) { LocalPrefs::Instance().SetInt(ConstClass::SuitUnlockNum, value); }
int EventTempData::CreateNewPlayerNum() { return LocalPrefs::Instance().GetInt(ConstClass::CreateNewPlayerNum, 0); }
void EventTempData::SetCreateNewPlayerNum(int value) { LocalPrefs::Instance().SetInt(ConstClass::CreateNewPlayerNum, value); }
