/*
 * Runs the room screen: it builds the catalogue, restores the saved room, places pieces and writes
 * the room back. OpenOn calls OnInit and Init, then runs the Inited coroutine, which binds the
 * view, fills the catalogue, reads the room file and only then sets restored_; until that flag is
 * set, Save refuses to write. Saved entries go through RestoreInOrder and become movers under
 * Content, or wait in kept_ when they cannot be shown. Snapshot makes the return trip, reading
 * Content's children in order and weaving the kept entries back in. RoomData holds the tables and
 * lists shared with tabs and entries.
 */
#include "room/RoomPanel.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "core/EventCenter.h"
#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/LocalDataManager.h"
#include "data/TableManager.h"
#include "dressup/DollCode.h"
#include "engine/motion/Ease.h"
#include "engine/motion/FrameBudget.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/views/WideLayout.h"
#include "room/RoomAssets.h"
#include "room/RoomCharacterFiles.h"
#include "room/RoomData.h"
#include "room/RoomGridBodyItem.h"
#include "room/RoomGridItem.h"
#include "room/RoomHistory.h"
#include "room/RoomLinks.h"
#include "room/RoomMoveItem.h"
#include "room/RoomRole.h"
#include "services/AnalyticsController.h"

// Set in OnInit, before the view is bound. Placed items reach the panel through it and must test
// it for null, since it is empty before the first panel and after the last one goes.
RoomPanel* RoomPanel::_instance = nullptr;

namespace {
// What a link that carries a doll holds in its fragment.
constexpr std::string_view kDollFragment = "#doll=";
// Gives 0 when the row is missing or its text does not start with a number. A number too large for
// int also ends in the catch, because std::out_of_range derives from std::exception.
int DefaultBgId() {
    auto* row = CommonData::Instance().GlobalTable.find("DefaultBGID");
    if (!row) return 0;
    try {
        return std::stoi(row->param1);
    } catch (const std::exception&) {
        spdlog::warn("room: global 'DefaultBGID' is not an integer: '{}'", row->param1);
        return 0;
    }
}

// A missing text gives an empty string and an error in the log, so a label goes blank instead of
// stopping the screen.
std::string LangText(int id) {
    auto* row = CommonData::Instance().LanguageData.find(id);
    if (!row) spdlog::error("room: text {} is not in the language table", id);
    return row ? row->text : std::string();
}
}  // namespace

// Picks one message for two possible troubles; 0 means nothing to tell. An unreadable room
// outranks the dolls, and a room from backup with two unreadable dolls gives the combined 13014.
// Inited calls this before the character list is read, so the count covers only dolls the room
// itself uses.
int OpeningNotice(LocalDataManager::ReadOutcome room, size_t unreadableDolls) {
    using R = LocalDataManager::ReadOutcome;
    if (room == R::Unreadable) return 13003;
    if (room == R::FromBackup) return unreadableDolls > 0 ? 13014 : 13004;
    return unreadableDolls > 0 ? 13011 : 0;
}

// Fractions are cut, not rounded: 125.9 becomes 125, then 125 / 60 = 2 and 125 % 60 = 5, shown as
// "02:05". Zero, negative and NaN input show "00:00". Minutes are not folded into hours, so 6000
// seconds reads "100:00".
std::string BookCountdownText(float seconds) {
    int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

// The default is held from the start, so a game with no readable room file has a background to
// draw, and a later unknown ID leaves this value in place.
RoomPanel::RoomPanel() : bGID(DefaultBgId()) {}

// Clears the pointer only if it still names this panel; a newer panel may have taken it over
// already.
RoomPanel::~RoomPanel() {
    if (_instance == this) _instance = nullptr;
}

// Paths run from the view's root. The result is null both when the view is gone and when the path
// is missing, so callers test it before use.
engine::Node* RoomPanel::Find(const char* path) const {
    auto* root = panelTransform.get();
    auto* node = root ? root->Find(path) : nullptr;
    if (!node) spdlog::warn("room: view has no '{}'", path);
    return node;
}

// A missing node or button just leaves the action unwired, so a view without one of the buttons
// still opens.
void RoomPanel::Bind(const char* path, std::function<void()> fn) {
    auto* node = Find(path);
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (button) button->AddListener(std::move(fn));
}

// ---- panel life ----

void RoomPanel::OnInit() {
    PanelBase::OnInit();
    isLoading = true;
    cacheType = CacheType::RealTime;
    _instance = this;
    PanelPath = "Panel/RoomPanel";
    auto& data = RoomData::Instance();
    // RoomData is shared, so rows from an earlier opening are cleared before the table is loaded
    // again.
    data.RoomTableData.clear();
    try {
        TableManager::Instance().LoadTable("Table/deploy_room", data.RoomTableData);
    } catch (const TableError& e) {
        // A table that fails to load does not stop the screen. Entries without a row are then
        // absent from the catalogue, and SetBGID ignores their IDs.
        spdlog::error("room: {}", e.what());
    }
}

// The component sits on `host`, while its view is moved under `layer`.
RoomPanel* RoomPanel::OpenOn(engine::Node& host, engine::Node& layer) {
    auto* panel = host.AddComponent<RoomPanel>();
    panel->OnInit();
    // Without a view the coroutine is not started, so restored_ is not set through this path and
    // the saved room file is left alone.
    if (!panel->Init()) return panel;
    panel->panelTransform->SetParent(&layer);
    // The panel is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures live in the lambda object, which is gone after this statement.
    panel->StartCoroutine([](RoomPanel* p) -> engine::Routine {
        // OnShow waits for the whole of Inited, so the history begins with the restored room and
        // not with an empty one.
        co_await p->Inited();
        p->OnShow({});
    }(panel));
    return panel;
}

void RoomPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    CallLink(Links().reportInterstitialScene, "reportInterstitialScene", std::string("DIYPanel"));
    if (auto* view = panelTransform.get())
        if (auto* history = view->GetComponent<RoomHistory>()) history->Begin();
    // A doll that came with the game's address is offered once the room is up, after the
    // title (and after a first game's tour).
    if (auto& links = Tools::Instance().gameLinks) {
        const std::string fragment = links->TakeOpeningFragment();
        // rfind from position 0 can match only at the very start, so this is a prefix test:
        // "#doll=abc" passes, "#a#doll=abc" does not. The whole fragment, prefix included, goes to
        // CodeFromText.
        if (fragment.rfind(kDollFragment, 0) == 0)
            CallLink(Links().offerDollCode, "offerDollCode", dollcode::CodeFromText(fragment));
    }
}

engine::Routine RoomPanel::Inited() {
    auto& analytics = AnalyticsController::Instance();
    auto& game = CommonData::Instance().GameData();
    // Names the node the panel component sits on, as the other screens' opening events do
    // not: that is "CanvasRoot".
    analytics.Send("ui_open", "ui_name", GetNode().Name());

    Bind("UI/MenuPanel/LeftBtn/Matrix/MatrixButton", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("moregame"));
        CallLink(Links().openWebGame, "openWebGame", std::string("Game"));
    });
    Bind("UI/MenuPanel/LeftBtn/H5Button", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("makeup"));
        CallLink(Links().openWebGame, "openWebGame", std::string("MakerUp"));
    });
    Bind("UI/MenuPanel/LeftBtn/openContactBtn", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("RoomContact"));
        CallLink(Links().openContact, "openContact");
    });

    // The nodes and components found below are kept in fields that may stay empty when the view
    // lacks them, which is why later code tests each one before use.
    VerticalParent = Find("UI/Scroll/Vertical");
    HorizontalParent = Find("UI/Scroll/Horizontal/Viewport/mask2d/Content");
    scroll = Find("UI/Scroll");
    menuPanel = Find("UI/MenuPanel");
    Content = Find("Content");
    // The room is drawn once and copied while it holds still: while the screen mode's bars
    // slide, or under an open window.
    for (const char* stage : {"Backdrop", "BG", "Content"})
        if (auto* n = Find(stage)) n->SetKeptLayer(true);
    Temp = Find("UI/Temp");
    FlexObj = Find("UI/MenuPanel/LeftBtn/Flex");
    DeleteIcon = Find("UI/Delete");
    MusicDis = Find("UI/MenuPanel/Music/Image");
    if (auto* n = Find("UI")) UI = n->GetComponent<engine::CanvasGroup>();
    if (auto* n = Find("UI/DeleteTip")) DeleteCanvas = n->GetComponent<engine::CanvasGroup>();
    if (auto* n = DeleteIcon.get()) DeleteImg = n->GetComponent<engine::CanvasGroup>();
    if (auto* n = Find("UI/MenuPanel/LeftBtn/Flex/flex1")) Flex1 = n->GetComponent<engine::Image>();
    if (auto* n = Find("UI/MenuPanel/LeftBtn/Flex/flex2")) Flex2 = n->GetComponent<engine::Image>();
    screenBtn = Find("UI/Scroll/Screen");
    TrashButton = Find("UI/MenuPanel/LeftBtn/DeleteAll");
    SelectionFrame = Find("UI/Selection");
    if (auto* n = Find("UI/DropHint")) DropHint = n->GetComponent<engine::CanvasGroup>();
    if (auto* n = Find("UI/KeyHint")) KeyHint = n->GetComponent<engine::CanvasGroup>();
    // This handler and the watcher after it capture the panel, so neither registration may outlive
    // it.
    keyHandler_ = GetWorld().events().AddKeyHandler([this](const engine::KeyChord& k) { return OnRoomKey(k); });
    pressWatcher_ = GetWorld().events().AddWatcher({[this] { keysShown_ = false; }, {}});
    if (auto* n = Find("UI/MenuPanel/LeftBtn/BookButton/time")) timeTxt = n->GetComponent<engine::Text>();
    ShowDeleteZone();

    Bind("UI/MenuPanel/LeftBtn/Flex", [this] { Flex(); });
    Bind("UI/Scroll/Screen", [this] { OpenScreen(); });
    Bind("UI/MenuPanel/LeftBtn/BookButton", [] { CallLink(Links().openBook, "openBook", 222); });
    // The trash button only opens the question; the room is emptied from the Yes button alone.
    Bind("UI/MenuPanel/LeftBtn/DeleteAll", [this] { ShowGroup(DeleteCanvas.get(), true); });
    Bind("UI/DeleteTip/bg/Yes", [this] {
        DeleteAll();
        ShowGroup(DeleteCanvas.get(), false);
    });
    Bind("UI/DeleteTip/Close", [this] { ShowGroup(DeleteCanvas.get(), false); });
    Bind("UI/DeleteTip/bg/No", [this] { ShowGroup(DeleteCanvas.get(), false); });
    Bind("UI/MenuPanel/Music", [this] { SetBGSwitch(); });
    // The icon marks music as off, hence the inverted flag; SetBGSwitch keeps the same rule.
    Helper::SetActive(MusicDis.get(), !game.MusicSwitch());
    if (auto* view = panelTransform.get()) view->AddComponent<RoomHistory>();

    // The catalogue has to exist before the room is restored: SetBGID marks the chosen
    // background's entry, and the unlock pass further down looks its entries up by ID.
    co_await BuildCatalogue();
    ScreenInit();

    // The room's file is read in a frame of its own, and its pieces are built from the next
    // one if the reading took the frame's share.
    engine::FrameBudget budget(GetWorld());
    co_await budget.NextFrame();
    auto& files = LocalDataManager::Instance();
    auto saved = files.ReadData<LocalRoomData>("RoomSave_0.data");
    // Taken before the dolls' files are read: each read has its own outcome.
    const auto roomRead = files.LastRead();
    if (saved && budget.Spent()) co_await budget.NextFrame();
    // With no record, whether the file is absent or unreadable, the background set by the
    // constructor is drawn over an empty room. The record is moved in because the coroutine keeps
    // its own copy across frames.
    if (saved) co_await CreateRoomOverFrames(std::move(*saved));
    else SetBGID(bGID);
    // A damaged file is set aside by the next save, never lost; the player is told what happened.
    if (int notice = OpeningNotice(roomRead, unreadableDolls_.size())) CallLink(Links().toast, "toast", notice);
    // From here on Save may write. Set any earlier, a loss of focus during loading would overwrite
    // the player's file with a half-built room.
    restored_ = true;

    // Unlock pass: entries whose video was watched on an earlier run.
    auto& locks = RoomData::Instance().RoomAllGridLockItem;
    // Watched IDs with no locked entry in the catalogue are skipped, so an ID that has left the
    // table does no harm here.
    for (int id : game.GetRoomItem())
        if (auto it = locks.find(id); it != locks.end()) it->second->SetAdsItem(false);

    InitText();
    // The flag is set right after the prompt is asked for, so later openings skip it.
    if (!game.Saved()) {
        CallLink(Links().openRate, "openRate");
        game.SetSaved(true);
    }
    CallLink(Links().showBanner, "showBanner", 1);
    PlaceRoom();
    ShareScreenPanel(false);
    // These two listeners call into the panel, so both teardown paths, Destroy and OnDestroy, must
    // remove them.
    EventCenter::AddListener(EventType::BookTimeCom, this, &RoomPanel::TimeCom);
    EventCenter::AddListener(EventType::UpdateBookAni, this, &RoomPanel::KillBookAni);
    checkBookBtn();
    H5LineEff();
    // The character list fills once the room shows: a player with a thousand dolls must not
    // wait behind the loading screen for every one of them.
    StartCoroutine(BuildCharacterList());
    // Holds Inited open one more frame, and with it the OnShow that OpenOn runs afterwards.
    co_await engine::NextFrame{};
}

// Works in two passes: first a list and a tab for each category, then the entries, since an entry
// needs its category's list as parent.
engine::Routine RoomPanel::BuildCatalogue() {
    auto& common = CommonData::Instance();
    auto& data = RoomData::Instance();
    for (auto& [key, row] : common.RoomPath) {
        // The row's ID is used directly as the enum value, so IDs in RoomPath must match
        // RoomMoveType.
        auto type = static_cast<RoomMoveType>(row.ID);
        const char* listPath = type == RoomMoveType::Body ? "Prefabs/Room/RoomBodyVerticalItem" : "Prefabs/Room/RoomVerticalItem";
        auto list = CreateView(listPath, VerticalParent.get());
        if (list) {
            auto* item = RoomVerticalItem::Create(list.get(), type);
            // Lists and tabs start hidden or unselected; the last two lines of this method switch
            // on the group that is open.
            item->SetCanvasActive(false);
            // Remembered for BuildCharacterList, which can add no characters when this list was
            // not made.
            if (type == RoomMoveType::Body) CreateBodyGridTransform = item->CreateTransform;
        }
        if (auto tab = CreateView("Prefabs/Room/RoomHorizontalItem", HorizontalParent.get()))
            RoomHorizontalItem::Create(tab.get(), type)->SetActive(false);
    }
    int made = 0;
    for (auto& [id, row] : data.RoomTableData) {
        // Gives up a frame before rows 0, 25, 50 and so on, so 60 rows are spread over three
        // waits. Skipped rows count as well.
        if (made % 25 == 0) co_await engine::NextFrame{};
        ++made;
        auto* list = data.Vertical(row.categoryId);
        if (!list || !list->CreateTransform) {
            spdlog::warn("room: entry {} has no list for category {}", id, static_cast<int>(row.categoryId));
            continue;
        }
        if (auto entry = CreateView("Prefabs/Room/RoomGridItem", list->CreateTransform.get()))
            RoomGridItem::Create(entry.get(), row);
    }
    if (auto* list = data.Vertical(data.currentOpenGroup)) list->SetCanvasActive(true);
    if (auto* tab = data.Horizontal(data.currentOpenGroup)) tab->SetActive(true);
}

// Reads the character files one by one, newest first, and makes a list entry for each readable
// one.
engine::Routine RoomPanel::BuildCharacterList() {
    auto& files = LocalDataManager::Instance();
    files.EnsureFolder("//BodyDir");
    auto dated = DatedFilesIn(files.DataDir() + "/BodyDir", files.ListFolder("BodyDir"));
    SortNewestFirst(dated);
    int made = 0;
    for (auto& [name, when] : dated) {
        // A few entries a frame (each builds a small doll), so the room stays responsive.
        if (made++ % kCharacterEntriesPerFrame == 0) co_await engine::EndOfFrame{};
        auto record = files.ReadData<LocalRoleData>("//BodyDir/" + name);
        // Only damaged files are noted, not ones that have vanished since the folder was listed.
        // The bare file name is the same form CreateRoomItem uses, so a doll met in both places
        // goes by one name.
        if (!record && files.LastRead() == LocalDataManager::ReadOutcome::Unreadable) unreadableDolls_.insert(name);
        if (!record || !CreateBodyGridTransform) continue;
        // The file name is the slot: renaming writes there, whatever number the file holds.
        if (when > 0 && when <= INT32_MAX) record->SaveNameID = static_cast<int32_t>(when);
        // bodyItems_ owns the entry objects, so they live as long as the panel keeps that list.
        if (auto entry = CreateView("Prefabs/Room/RoomGridBodyItem", CreateBodyGridTransform.get()))
            bodyItems_.push_back(std::make_unique<RoomGridBodyItem>(entry.get(), std::move(*record)));
    }
}

void RoomPanel::Destroy(PanelBase* panel, const std::string& name) {
    // The close path runs once. The flag also tells OnDestroy that the room is already saved and
    // the listeners are gone.
    if (destroyed_) return;
    destroyed_ = true;
    // Must come first: Save reads the pieces under Content, and nothing may be torn down before
    // that.
    Save();
    RoomData::Reset();
    PanelBase::Destroy(panel, name);
    CallLink(Links().unloadAtlas, "unloadAtlas", true);
    CallLink(Links().hideBanner, "hideBanner");
    EventCenter::RemoveListener(EventType::BookTimeCom, this, &RoomPanel::TimeCom);
    EventCenter::RemoveListener(EventType::UpdateBookAni, this, &RoomPanel::KillBookAni);
    // The shake loops without end, so it has to be killed here before its button goes.
    if (bookAni) bookAni->Kill();
    bookAni.reset();
    DropKeys();
}

void RoomPanel::OnDestroy() {
    if (!destroyed_) {
        // Torn down without the close path (the scene went): still keep the room.
        Save();
        EventCenter::RemoveListener(EventType::BookTimeCom, this, &RoomPanel::TimeCom);
        EventCenter::RemoveListener(EventType::UpdateBookAni, this, &RoomPanel::KillBookAni);
        destroyed_ = true;
    }
    DropKeys();
    if (_instance == this) _instance = nullptr;
    CallLink(Links().unloadAtlas, "unloadAtlas", false);
}

void RoomPanel::OnApplicationFocus(bool focus) {
    // The system may end an application in the background without any further call, so losing
    // focus is treated as a moment to save.
    if (!focus) Save();
}

// ---- the room ----

void RoomPanel::SetBGID(int id) {
    auto* row = RoomData::Instance().RoomTableData.find(id);
    if (!row) {
        // An unknown ID changes nothing: the picture, bGID and the marked entry all stay as they
        // were.
        spdlog::warn("room: background {} is not in the room table, ignored", id);
        return;
    }
    // Stored before the image is looked up, so the choice is saved even if the view has no picture
    // to show it.
    bGID = id;
    auto* bg = Find("BG");
    auto* image = bg ? bg->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    image->type = row->isRepeat ? engine::Image::Type::Tiled : engine::Image::Type::Simple;
    image->sprite = ItemSprite(std::to_string(id));
    if (auto* backdrop = Find("Backdrop"))
        if (auto* b = backdrop->GetComponent<engine::Image>()) {
            // The backdrop, shown only in the wide layout, repeats the room's picture and tiling.
            // It is updated even while hidden, so a change of layout finds it ready.
            b->type = image->type;
            b->sprite = image->sprite;
        }
    // The background list shows which background is on, as the dress list shows worn items.
    for (auto& [entryId, entry] : RoomData::Instance().RoomAllGridItem)
        if (entry && entry->m_table.categoryId == RoomMoveType::Bg) entry->SetSelected(entryId == id);
}

bool RoomPanel::Save() {
    // Returns false without touching the file when the view is gone; writing then would store an
    // empty room.
    if (!Content) return false;
    if (!restored_) {
        spdlog::info("room: not saved, the saved room is not restored yet");
        return false;
    }
    LocalRoomData room = Snapshot();
    auto& analytics = AnalyticsController::Instance();
    // Reported: what the room shows, not the entries kept aside.
    for (const auto& item : PlacedItems()) {
        // A character is reported by its save ID, any other piece by its room table ID.
        const int id = item.type == RoomMoveType::Body ? item.SaveNameID : item.ID;
        analytics.Send("item_use", EventParams{{"item_type1", 1},
                                               {"item_id", id},
                                               {"item_type2", static_cast<int>(item.type)}});
    }
    auto& files = LocalDataManager::Instance();
    bool ok = files.SaveData(room, "RoomSave_");
    // The toast appears for the first failure in a row only. saveFailed_ stays set until a save
    // succeeds, so repeated focus losses on a full or read-only disk do not repeat it.
    if (!ok && !saveFailed_)
        CallLink(Links().toast, "toast", files.LastWriteFailure() == LocalDataManager::WriteFailure::ReadOnly ? 13013 : 13006);
    saveFailed_ = !ok;
    return ok;
}

engine::Vec2 RoomPanel::ClampIntoRoom(engine::Vec2 p) {
    // Checked before the clamp because NaN fails every comparison and would pass through
    // std::clamp unchanged. Infinity becomes 0 too, not the nearest edge.
    if (!std::isfinite(p.x)) p.x = 0;
    if (!std::isfinite(p.y)) p.y = 0;
    p.x = std::clamp(p.x, kFreeLeft, kFreeRight);
    p.y = std::clamp(p.y, kFreeBottom, kFreeTop);
    return p;
}

LocalRoomData RoomPanel::Snapshot() const {
    LocalRoomData room;
    // Inited reads "RoomSave_0.data", so this number and that name must stay in step.
    room.SaveNameID = 0;
    room.BGID = bGID;
    if (!Content) return room;
    room.localRoomDataItems = PlacedItems();
    // Entries kept aside stay in their place in the order: the k-th one came after `at`
    // placed items and k kept ones.
    auto& items = room.localRoomDataItems;
    for (size_t k = 0; k < kept_.size(); ++k) {
        // With P0, P1, P2 placed and A and B both kept at 2, A goes to 2 + 0 and B to 2 + 1,
        // giving P0, P1, A, B, P2. If the player has since deleted pieces and only P0 is left, the
        // minimum puts them at the end: P0, A, B.
        const size_t index = std::min(kept_[k].first + k, items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), kept_[k].second);
    }
    return room;
}

// Follows the order of Content's children, which is also the drawing order, so restoring the list
// in sequence rebuilds the same layering.
std::vector<LocalRoomDataItem> RoomPanel::PlacedItems() const {
    std::vector<LocalRoomDataItem> items;
    auto* content = Content.get();
    if (!content) return items;
    for (auto& child : content->Children()) {
        // A destroyed node can still be among the children, and must not be saved as a piece.
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        auto* mover = child->GetComponent<RoomMoveItem>();
        if (!mover) continue;
        LocalRoomDataItem item;
        item.type = mover->moveType;
        engine::Vec3 p = child->LocalPosition();
        item.posX = p.x;
        item.posY = p.y;
        // SaveDataID has two meanings, so it goes to a different field by kind: the save slot for
        // a character, the table ID for the rest.
        if (mover->moveType == RoomMoveType::Body) {
            item.SaveNameID = mover->SaveDataID;
        } else {
            item.ID = mover->SaveDataID;
            if (mover->moveType == RoomMoveType::Chat)
                if (auto* field = mover->Text()) item.Text = field->GetText();
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Copies the records of the dolls on show, keyed by save ID. Passed to CreateRoom as `known`, they
// rebuild the dolls as they look now without reading their files.
RoomPanel::Characters RoomPanel::PlacedCharacters() const {
    Characters out;
    auto* content = Content.get();
    if (!content) return out;
    for (auto& child : content->Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        auto* mover = child->GetComponent<RoomMoveItem>();
        auto* role = child->GetComponent<RoomRole>();
        if (!mover || mover->moveType != RoomMoveType::Body || !role || !role->Record()) continue;
        out.emplace(mover->SaveDataID, *role->Record());
    }
    return out;
}

// Adds to whatever Content already holds, so the caller has to empty the room first if it wants a
// replacement. `known` may be null, and characters are then read from disk.
void RoomPanel::CreateRoom(const LocalRoomData& room, const Characters* known) {
    SetBGID(room.BGID);
    // Entries kept from the previous room would otherwise be written into this one at the next
    // save.
    kept_.clear();
    size_t placed = 0;
    for (auto& item : room.localRoomDataItems) RestoreInOrder(item, known, placed);
}

// Takes the room by value because the coroutine must own it while suspended. It follows the same
// steps as CreateRoom, with pauses between pieces.
engine::Routine RoomPanel::CreateRoomOverFrames(LocalRoomData room) {
    // A room of tens of thousands of pieces would hold one frame for a tenth of a second;
    // the loading screen stays up while it is built, a frame's share at a time. The
    // background's picture alone may take a share.
    engine::FrameBudget budget(GetWorld());
    // A background seen for the first time is decoded a part at a time first, then shown
    // whole from the cache; held here so nothing lets it go in between.
    engine::SpritePtr background;
    if (RoomData::Instance().RoomTableData.find(room.BGID))
        co_await LoaderManager::Instance().ItemSpriteOverFrames(std::to_string(room.BGID), budget, background);
    SetBGID(room.BGID);
    kept_.clear();
    size_t placed = 0;
    if (budget.Spent()) co_await budget.NextFrame();
    for (auto& item : room.localRoomDataItems) {
        // The view can disappear during any of the waits, so this is tested again for each piece.
        if (!Content) co_return;
        RestoreInOrder(item, nullptr, placed);
        if (budget.Spent()) co_await budget.NextFrame();
    }
}

void RoomPanel::RestoreInOrder(const LocalRoomDataItem& item, const Characters* known, size_t& placed) {
    // Each kept entry remembers how many pieces were placed before it: for a placed, a kept and
    // another placed piece, kept_ holds the middle one with 1. A dropped entry counts nowhere and
    // is missing from the next save.
    switch (CreateRoomItem(item, known)) {
        case RestoreResult::Placed: ++placed; break;
        case RestoreResult::KeptAside: kept_.emplace_back(placed, item); break;
        case RestoreResult::Dropped: break;
    }
}

// Placed means the piece is on show, KeptAside that it stays in the file for a later opening, and
// Dropped that it is given up.
RoomPanel::RestoreResult RoomPanel::CreateRoomItem(const LocalRoomDataItem& item, const Characters* known) {
    RoomMoveItem* mover = nullptr;
    switch (item.type) {
        case RoomMoveType::Body: {
            const LocalRoleData* shown = nullptr;
            if (known)
                if (auto it = known->find(item.SaveNameID); it != known->end()) shown = &it->second;
            // A record on show wins over the file. It is copied into an optional so that both
            // branches have the same type.
            auto record = shown ? std::optional<LocalRoleData>(*shown) : CreateRoleByData(item.SaveNameID);
            if (!record) {
                // Asks about the read just made by CreateRoleByData, so no other read may come in
                // between. A character whose file no longer exists is dropped; one whose file is
                // damaged is kept.
                if (LocalDataManager::Instance().LastRead() != LocalDataManager::ReadOutcome::Unreadable)
                    return RestoreResult::Dropped;
                spdlog::warn("room: character {} cannot be read; kept in the room file", item.SaveNameID);
                unreadableDolls_.insert("BodySave_" + std::to_string(item.SaveNameID) + ".data");
                return RestoreResult::KeptAside;
            }
            mover = CreateCharacter(*record);
            // The room names the slot; the number inside the file may differ.
            if (mover) mover->SaveDataID = item.SaveNameID;
            break;
        }
        case RoomMoveType::Decorate:
        case RoomMoveType::Word:
        case RoomMoveType::Chat:
            // Without its picture a piece would come back as a blank box the player cannot
            // tell from the others.
            if (!ItemSprite(std::to_string(item.ID))) {
                spdlog::warn("room: saved piece {} has no picture; left out of the room, kept in the room file", item.ID);
                return RestoreResult::KeptAside;
            }
            mover = CreateDecoration(item.type, item.ID);
            if (mover && item.type == RoomMoveType::Chat) mover->SetText(item.Text);
            break;
        // Also reached by a background: the room stores that in BGID and not as a piece.
        default:
            spdlog::warn("room: saved item of kind {} skipped", static_cast<int>(item.type));
            return RestoreResult::Dropped;
    }
    if (!mover) return RestoreResult::Dropped;
    // Positions from the file are not trusted to lie within the room; a piece saved outside it
    // comes back at the nearest edge.
    mover->GetNode().rect().anchoredPosition = ClampIntoRoom({item.posX, item.posY});
    return RestoreResult::Placed;
}

// An empty result covers both a missing and an unreadable file; LastRead tells the two apart.
std::optional<LocalRoleData> RoomPanel::CreateRoleByData(int id) {
    return LocalDataManager::Instance().ReadData<LocalRoleData>("//BodyDir/BodySave_" + std::to_string(id) + ".data");
}

// Adds the piece as a child of Content and returns null if the view cannot be made. The template
// may bring its own RoomMoveItem; otherwise one is added.
RoomMoveItem* RoomPanel::Place(const char* templatePath, RoomMoveType type, int saveId) {
    auto view = CreateView(templatePath, Content.get());
    if (!view) return nullptr;
    auto* mover = view->GetComponent<RoomMoveItem>();
    if (!mover) mover = view->AddComponent<RoomMoveItem>();
    // Has to be set before UsePictureHits runs, which treats a doll differently from a single
    // picture.
    mover->moveType = type;
    mover->SaveDataID = saveId;
    return mover;
}

RoomMoveItem* RoomPanel::CreateDecoration(RoomMoveType type, int id) {
    auto* mover = Place(type == RoomMoveType::Chat ? "Prefabs/Room/RoomChatItem" : "Prefabs/Room/RoomItem", type, id);
    if (mover) {
        mover->SetSprite(ItemSprite(std::to_string(id)));
        mover->UsePictureHits();
    }
    return mover;
}

RoomMoveItem* RoomPanel::CreateCharacter(const LocalRoleData& record) {
    auto* mover = Place("Prefabs/Role/RoomRole", RoomMoveType::Body, record.SaveNameID);
    if (!mover) return nullptr;
    auto* role = mover->GetNode().GetComponent<RoomRole>();
    if (!role) role = mover->GetNode().AddComponent<RoomRole>();
    // Done before UsePictureHits because that method visits only the images present at the time;
    // layers added afterwards would miss its settings.
    role->CreateRole(&record);
    mover->UsePictureHits();
    return mover;
}

void RoomPanel::DeleteAll() {
    // Lets go of the selected piece before the pieces are destroyed.
    Select(nullptr);
    if (auto* content = Content.get())
        for (auto& child : content->Children()) child->Destroy();
    // Without this, entries the player cannot see would return to the file at the next save. The
    // background is left as it is.
    kept_.clear();
    // Restarts the cascade of SetOffset, which moves the stored position on by 10 for each new
    // piece.
    CommonData::Instance().GameData().SetRoomPos(0);
}

void RoomPanel::SetBGSwitch() {
    auto& game = CommonData::Instance().GameData();
    game.SetMusicSwitch(!game.MusicSwitch());
    Helper::SetActive(MusicDis.get(), !game.MusicSwitch());
}

// flexState is true while the menu is folded away, so passing it on as the wanted state works as a
// toggle.
void RoomPanel::Flex() { ShowMenu(flexState); }

void RoomPanel::ShowMenu(bool isActive) {
    // Set before ShowDeleteZone, which reads it to hide the zone while the menu is folded.
    flexState = !isActive;
    ShowDeleteZone();
    if (auto* f = Flex1.get()) f->enabled = isActive;
    if (auto* f = Flex2.get()) f->enabled = !isActive;
    // Only x is animated; y is read from the node. Catalogue and menu use the same time and
    // easing, so they slide as one.
    if (auto* s = scroll.get())
        engine::DOAnchorPos(*s, {isActive ? -540.f : -180.f, s->rect().anchoredPosition.y}, 0.3f)->SetEase(engine::Ease::InFlash);
    if (auto* m = menuPanel.get())
        engine::DOAnchorPos(*m, {isActive ? 0.f : -180.f, m->rect().anchoredPosition.y}, 0.3f)->SetEase(engine::Ease::InFlash);
}

void RoomPanel::SetDeleteIcon(bool state) {
    deleteZoneWanted_ = state;
    // A drag that ends over the zone would otherwise leave it lit for the next one.
    if (!state) LightDeleteZone(false);
    ShowDeleteZone();
    Helper::SetActive(screenBtn.get(), !state);
    // Until a first piece has gone, a drag says where a piece can be put away.
    ShowGroup(DropHint.get(), state && !flexState && !PieceDeletedOnce());
}

void RoomPanel::ShowDeleteZone() {
    // One canvas group carries both conditions: a drag is on and the menu is shown.
    ShowGroup(DeleteImg.get(), deleteZoneWanted_ && !flexState);
}

void RoomPanel::LightDeleteZone(bool lit) {
    // OnDrag calls this for each pointer move, so the scale and the sprite are touched only when
    // the state changes.
    if (lit == deleteZoneLit_) return;
    deleteZoneLit_ = lit;
    auto* zone = DeleteIcon.get();
    if (!zone) return;
    zone->rect().localScale = lit ? engine::Vec3{1.12f, 1.12f, 1} : engine::Vec3{1, 1, 1};
    if (auto* bin = TrashButton.get()) bin->rect().localScale = zone->rect().localScale;
    if (auto* img = zone->GetComponent<engine::Image>()) img->sprite = ThumbSprite("ui", lit ? kDeleteZoneLit : kDeleteZoneIdle);
}

void RoomPanel::checkBookBtn() {
    auto& game = CommonData::Instance().GameData();
    auto* book = Find("UI/MenuPanel/LeftBtn/BookButton");
    auto* left = Find("UI/MenuPanel/LeftBtn");
    if (book) book->SetActive(!game.IsFirstOpenBox);
    // The button column has two positions, one for when the book button is hidden and one for when
    // it is shown.
    if (left) left->rect().anchoredPosition = game.IsFirstOpenBox ? engine::Vec2{97, 193} : engine::Vec2{94, -70.2f};
}

void RoomPanel::TimeCom() {
    auto* book = Find("UI/MenuPanel/LeftBtn/BookButton");
    if (!book) return;
    // An earlier shake must stop first, or two endless tweens would turn the same button.
    if (bookAni) bookAni->Kill();
    bookAni = engine::DOShakeRotation(*book, 1.f, {10, 10, 10}, 10, 180, false)->SetLoops(-1, engine::LoopType::Incremental);
}

void RoomPanel::KillBookAni() {
    if (bookAni) bookAni->Kill();
    bookAni.reset();
    // A killed shake can stop at any angle, so the button is set upright by hand.
    if (auto* book = Find("UI/MenuPanel/LeftBtn/BookButton")) book->rect().localEulerAngles = {0, 0, 0};
}

void RoomPanel::H5LineEff() {
    auto* line = Find("UI/MenuPanel/LeftBtn/H5Button/Image/H5line");
    if (!line) return;
    engine::Vec3 p = line->LocalPosition();
    // Only y moves, to 317; each loop starts again from the position the line had when the tween
    // was made.
    engine::DOLocalMove(*line, {p.x, 317, p.z}, 2.f)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Restart);
    spdlog::debug("room: make-up line running");
}

void RoomPanel::InitText() {
    // A path the view lacks is skipped after Find's warning, so the other labels are still filled.
    auto set = [this](const char* path, int id) {
        auto* n = Find(path);
        if (auto* t = n ? n->GetComponent<engine::Text>() : nullptr) t->text = LangText(id);
    };
    set("UI/DeleteTip/bg/Text", 10015);
    set("UI/DeleteTip/bg/No/Text", 10019);
    set("UI/DeleteTip/bg/Yes/Text", 10018);
    set("UI/DropHint/Text", kDropHintText);
}

float RoomPanel::WideStageX(float canvasWidth) {
    const float half = canvasWidth / 2;
    // The middle of the space between menu and catalogue. The two halves cancel, leaving half of
    // menu width minus catalogue width: widths of 100 and 300 would give -100 on any canvas.
    const float middle = (-half + kMenuWidth + half - kCatalogueWidth) / 2;
    // A canvas too narrow for menu, stage and catalogue side by side lets the catalogue
    // cover the stage's right edge (as on a phone) rather than the window cut the art.
    const float lo = -half + kStageWidth / 2, hi = half - kStageWidth / 2;
    // On a canvas narrower than the stage, lo exceeds hi, for which std::clamp is undefined; the
    // stage is then centred at 0.
    return lo > hi ? 0 : std::clamp(middle, lo, hi);
}

void RoomPanel::PlaceRoom() {
    auto* c = Content.get();
    auto* bg = Find("BG");
    if (!c || !bg) return;
    const bool wide = engine::IsWideScreen(GetWorld().ScreenSize());
    const float width = panelTransform ? panelTransform->Size().x : 0;
    // Update calls this each frame, so it stops here unless the layout has to change. In the
    // narrow layout a new width alone needs no work, as the anchors stretch the room with its
    // parent.
    if (placedWide_ == int(wide) && (!wide || width == placedWidth_)) return;
    placedWide_ = wide;
    placedWidth_ = width;
    if (auto* backdrop = Find("Backdrop")) backdrop->SetActive(wide);
    engine::RectTransform& b = bg->rect();
    engine::RectTransform& r = c->rect();
    if (!wide) {
        // Anchors at opposite corners with a zero sizeDelta make both nodes exactly as large as
        // their parent.
        b.anchorMin = r.anchorMin = {0, 0};
        b.anchorMax = r.anchorMax = {1, 1};
        b.sizeDelta = r.sizeDelta = {0, 0};
        b.anchoredPosition = {0, 0};
        r.anchoredPosition = {kNarrowRoomX, 0};
        b.pivot = {0.5f, 0.22f};
        return;
    }
    const float x = WideStageX(width);
    b.anchorMin = b.anchorMax = r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    b.pivot = {0.5f, 0.5f};
    b.sizeDelta = r.sizeDelta = {kStageWidth, kStageHeight};
    b.anchoredPosition = {x, 0};
    // Content keeps the same horizontal offset from the background as in the narrow layout, so the
    // room's pieces move along with the stage.
    r.anchoredPosition = {x + kNarrowRoomX, 0};
}

void RoomPanel::Update() {
    // The screen size is polled here, so a resize or rotation is picked up on the next frame.
    PlaceRoom();
    ShowSelection();
    auto& game = CommonData::Instance().GameData();
    auto* t = timeTxt.get();
    // No book left to count down: no time rather than the last one written.
    if (t && !game.TargetBook && !t->text.empty()) t->text.clear();
    // With the countdown stopped but a book still set, the last time written stays on the button.
    if (!game.BookTimeIsStart) return;
    if (t) t->text = BookCountdownText(game.bookTime);
}
