#pragma once
// The window listing every book, scrolled to the book of interest, with the target book's
// countdown running in its entry. Opened with [code] or [code, book ID]: 111 from the dress
// panel and the suit reward window, 222 from the room, 333 from the air drop.
#include <map>
#include <memory>
#include <string>

#include "books/BookItem.h"
#include "core/PanelBase.h"
#include "engine/views/ViewTemplate.h"

class BookPanel : public PanelBase {
public:
    static constexpr const char* kName = "BookPanel";
    static constexpr int kFromDress = 111;
    static constexpr int kFromRoom = 222;
    static constexpr int kFromAirDrop = 333;
    // Distance between two entries and the offset of the scroll formula.
    static constexpr int kEntryPitch = 623;
    static constexpr int kScrollOffset = 823;

    std::string PanelName() const override { return kName; }
    void OnInit() override;
    engine::Routine Inited() override;
    void OnShow(const PanelArgs& para) override;
    void Destroy(PanelBase* panel, const std::string& name) override;
    // The target entry's countdown, every frame.
    void Update() override;
    void OnDestroy() override;

    // Points targetTimeItem at the target book's entry (keeps it when there is none).
    void UpdateCheckBook();
    void InitText();
    // Anchored y of the list content that shows the entry of row `level`.
    static float ScrollY(int level) { return float(level * kEntryPitch - kScrollOffset); }

    engine::ViewTemplatePtr BookItemObject;
    engine::NodeRef CreateTransform;
    std::map<int, std::shared_ptr<BookItem>> BookDict;
    BookItem* targetTimeItem = nullptr;
    bool isBox = false;

private:
    void ScrollTo(int bookId);
    void Unsubscribe();
    bool subscribed_ = false;
};
