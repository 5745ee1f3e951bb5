#pragma once
// The worn-item rules: what a click on an item puts on and takes off.
#include "core/SingleTon.h"
#include "data/DressJsonObject.h"
#include "engine/motion/Routine.h"

class DressItem;

class DressItemMgr : public SingleTon<DressItemMgr> {
public:
    // The player clicked a free item view: clear items clear their category, anything else
    // is worn or taken off at the end of the frame (bodies cannot be taken off).
    void OnClickDressItem(DressItem* item);
    // The same decision at once, without waits and without touching other categories:
    // dresses saved characters, suits and random outfits.
    void CreateByData(DressItem* item);
    // Takes off everything of `type` except bodies and gives its clear item the worn look.
    void ClearByType(BigEquipType type);
    // Takes off everything, bodies only when `clearBody`; every emptied category's clear
    // item then shows the worn look, so the player sees what is selected.
    void ClearAll(bool clearBody);
    // Gives each category's clear item the worn look exactly while nothing of it is worn.
    static void SyncClearLooks();

    int dressItem = 0;  // ID of the item view clicked last

private:
    // The click's put-on/take-off, one frame apart so taken-off views are gone first.
    engine::Routine WaitClear();
    // Puts `item` on when its category or its small slot is still free (clearing the
    // category's clear item); false when the slot already holds an item.
    bool PlaceIfFree(DressItem* item);
};
