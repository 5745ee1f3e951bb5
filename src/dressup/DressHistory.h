#pragma once
// Undo and redo of the dress screen: every change of the doll (an item on or off, a random
// outfit, a hair colour, take off everything, a book's outfit) is one step. Sits on the dress
// panel's view, so the history goes with the panel.
#include <string>
#include <vector>

#include "core/HistoryComponent.h"

// What the doll wears and how it is coloured: all that an undo puts back.
struct DressLook {
    std::vector<int> worn;  // worn item IDs, ascending
    std::string hair;       // hair colour, RRGGBB
    int body = 0;           // body colour key
    bool operator==(const DressLook&) const = default;
};

class DressHistory : public HistoryComponent<DressLook> {
public:
    static constexpr const char* kUndoPath = "UI/MenuPanel/Undo";
    static constexpr const char* kRedoPath = "UI/MenuPanel/Redo";

    // The doll as it stands (empty while no dress screen is up).
    static DressLook Look();
    // Dresses the doll exactly as `look`, at once: what differs comes off, what is missing goes on.
    static void Dress(const DressLook& look);

    void Awake() override { Wire(kUndoPath, kRedoPath); }
    DressLook Capture() const override { return Look(); }
    void Restore(const DressLook& look) override { Dress(look); }
    const char* TypeName() const override { return "DressHistory"; }
};
