/*
 * Builds the scrolling list of suit books and keeps the target book's countdown running. OnInit
 * loads the entry template, and Inited creates the entries over several frames, sizes the list,
 * marks the books of owned suits and only then subscribes to UpdateBookItem. ScrollTo and
 * UpdateCheckBook look entries up in BookDict, so they find only what Inited has already built.
 * Update writes the time through targetTimeItem, a plain pointer to an entry that BookDict owns.
 */
#include "books/BookPanel.h"

#include <spdlog/spdlog.h>

#include "ads/AdScenarioManager.h"
#include "books/BookCalls.h"
#include "core/EventCenter.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "dressup/BookTimeText.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace {
constexpr const char* kEntryTemplate = "Prefabs/Suit/BookItem";
constexpr const char* kContent = "BG/SuitPanel/Scroll View/Viewport/mask2d/Content";
}  // namespace

void BookPanel::OnInit() {
    PanelBase::OnInit();
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasWindows;
    PanelPath = "Panel/BookPanel";
    if (auto& loader = LoaderManager::Instance().loader) BookItemObject = loader->LoadPrefab(kEntryTemplate);
    else BookItemObject = GetWorld().templates().Load(kEntryTemplate);
    // Inited tests the template for each row, so a missing one gives an empty list of height 0.
    if (!BookItemObject) spdlog::error("BookPanel: entry template \"{}\" is missing", kEntryTemplate);
}

engine::Routine BookPanel::Inited() {
    CreateTransform = FindInView(kContent);
    if (auto* close = ViewComponent<engine::Button>("BG/Close")) {
        // Captures nothing, because ClosePanel can destroy this panel at once and the lines after
        // it still have to run.
        close->AddListener([] {
            books::ClosePanel(kName);
            auto& flags = EventTempData::Instance();
            if (flags.Event_IsFirstClickCloseBookBtn()) flags.SetEvent_IsFirstClickCloseBookBtn(false);
            books::PlayInsert();
        });
    }

    int counter = 0;
    int lastLevel = -1;
    // Copied: the table is only read, but a frame passes between rows.
    std::vector<int> ids;
    for (const auto& entry : CommonData::Instance().BookTable) ids.push_back(entry.first);
    for (int id : ids) {
        // Waits a frame before rows 0, 5, 10 and so on, skipped rows included, to spread the
        // building. The row and the content node are fetched again for each row because either may
        // have changed during a wait.
        if (counter % 5 == 0) co_await engine::NextFrame{};
        const BookJsonObject* row = CommonData::Instance().BookTable.find(id);
        engine::Node* content = CreateTransform.get();
        if (row && row->isSuit == SuitType::Suit && content && BookItemObject) {
            if (engine::NodePtr view = GetWorld().templates().Instantiate(*BookItemObject, content)) {
                view->SetName(std::to_string(id));
                // Entries stand one pitch apart by table row, as the scroll formula expects.
                view->rect().anchoredPosition = {0, -float(counter * kEntryPitch)};
                auto item = std::make_shared<BookItem>(*view, id, counter);
                item->Wire();
                BookDict[id] = std::move(item);
                lastLevel = counter;
            }
        }
        // Counts rows that get no entry too, so that the position here and the level used by
        // ScrollY agree.
        ++counter;
    }
    if (auto* content = CreateTransform.get()) {
        auto& size = content->rect().sizeDelta;
        // Reaches down to the last entry built: with lastLevel 4 the height is 5 * 623 = 3115.
        // Skipped rows after it add no empty space.
        size.y = float((lastLevel + 1) * kEntryPitch);
    }

    // Books that are members of an owned suit are obtained.
    CommonData& common = CommonData::Instance();
    for (int suitId : common.GameData().GetDressSuit()) {
        const SuitJsonObject* suit = common.SuitTable.find(suitId);
        if (!suit) continue;
        for (int member : suit->group.suitId) {
            auto it = BookDict.find(member);
            if (it != BookDict.end()) it->second->SetAlreadyBuy();
        }
    }

    EventCenter::AddListener(EventType::UpdateBookItem, this, &BookPanel::UpdateCheckBook);
    subscribed_ = true;
    // The event reports later changes only, so the first target is picked up by hand, now that
    // BookDict is filled.
    UpdateCheckBook();
    InitText();
    co_await engine::NextFrame{};
}

void BookPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    // Remembered until Destroy, which then announces the closing with FirstCloseBook.
    if (PanelArg<int>(para, 0).value_or(0) == kFromAirDrop) isBox = true;
    if (auto bookId = PanelArg<int>(para, 1)) {
        spdlog::info("BookPanel: opened on book {}", *bookId);
        ScrollTo(*bookId);
    } else if (const auto& target = CommonData::Instance().GameData().TargetBook) {
        ScrollTo(target->ID);
    }
    AdScenarioManager::Instance().RewardedVideoEntryAdScenario(AdRewardScene::suit);
}

void BookPanel::ScrollTo(int bookId) {
    auto it = BookDict.find(bookId);
    engine::Node* content = CreateTransform.get();
    if (it == BookDict.end() || !content) {
        spdlog::info("BookPanel: no entry for book {}, the list stays where it is", bookId);
        return;
    }
    // Row 3, for example, gives 3 * 623 - 823 = 1046.
    content->rect().anchoredPosition.y = ScrollY(it->second->level);
}

void BookPanel::UpdateCheckBook() {
    const auto& target = CommonData::Instance().GameData().TargetBook;
    if (!target) return;
    auto it = BookDict.find(target->ID);
    if (it != BookDict.end()) targetTimeItem = it->second.get();
}

void BookPanel::InitText() {
    if (auto* head = ViewComponent<engine::Text>("BG/Head/Text")) head->text = books::LangText(10094);
}

void BookPanel::Update() {
    if (!targetTimeItem) return;
    targetTimeItem->setTime(dressup::BookTimeText(CommonData::Instance().GameData().bookTime));
}

void BookPanel::Unsubscribe() {
    if (subscribed_) {
        subscribed_ = false;
        EventCenter::RemoveListener(EventType::UpdateBookItem, this, &BookPanel::UpdateCheckBook);
    }
    // Outside the flag check on purpose: if the panel closes while Inited is still building,
    // entries are already wired though the panel has not subscribed. They are cleaned here rather
    // than by their destructors, since a running button action may still hold one.
    for (auto& [id, item] : BookDict) item->Clean();
}

void BookPanel::Destroy(PanelBase* panel, const std::string& name) {
    PanelBase::Destroy(panel, name);
    Unsubscribe();
    if (isBox) {
        // Cleared before the broadcast, so a repeated Destroy does not announce the closing twice.
        isBox = false;
        EventCenter::Broadcast(EventType::FirstCloseBook);
    }
}

void BookPanel::OnDestroy() {
    Unsubscribe();
    // Cleared together with the map, whose entries it points into; Update would otherwise use a
    // destroyed entry.
    targetTimeItem = nullptr;
    BookDict.clear();
}
