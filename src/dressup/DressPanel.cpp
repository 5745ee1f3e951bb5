/*
 * Runs the dress screen from building its views to saving the character. Inited loads the
 * background, finds the nodes, fills DressData with categories and items and adds the character;
 * OnShow then needs all of that to put on the starting look for the requested mode. From there the
 * buttons change the outfit through DressItemMgr, while Update fits the layout to the screen and
 * keeps a draft of unsaved work. isAdd and CommonData's currentSaveID decide which slot Save
 * writes, and draftSlot_ which draft belongs to the character. Save and Leave both drop the draft
 * and close the panel.
 */
#include "dressup/DressPanel.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/EventCenter.h"
#include "core/Helper.h"
#include "core/PanelController.h"
#include "data/CommonData.h"
#include "data/EventTempData.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "dressup/BookTimeText.h"
#include "dressup/ColorPanel.h"
#include "dressup/CustomColor.h"
#include "dressup/DressAssets.h"
#include "dressup/DressCalls.h"
#include "dressup/DressCatalogue.h"
#include "dressup/DollShare.h"
#include "dressup/DressData.h"
#include "dressup/DressHistory.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressLocks.h"
#include "dressup/DressRole.h"
#include "dressup/DressSharing.h"
#include "dressup/DressStage.h"
#include "dressup/RoleTint.h"
#include "dressup/SelectData.h"
#include "engine/motion/FrameBudget.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/views/WideLayout.h"
#include "services/AnalyticsController.h"

// The open panel, or null. Static code such as RandomDress and its reward callback can run after
// the panel has gone and must test this first.
DressPanel* DressPanel::Instance = nullptr;

namespace {
// Key of the stored count of free random outfits. A missing entry reads as 3, so a changed key
// would hand out three again.
constexpr const char* kRadomTimes = "RadomTimes";
constexpr float kFlexSeconds = 0.3f;
// A wide screen's stage runs from the left buttons (x 200) to the colour column beside the
// catalogue (652 from the right edge), so its middle sits 226 left of the screen's middle
// whatever the width. The doll's frame stands at 0.9 of its size, her feet just above the
// save and random buttons: 972 wide, it fits the narrowest wide stage (1068 on a square
// screen) with the widest wings.
constexpr float kWideStageX = -226, kWideFloor = 140, kWideScale = 0.9f;

std::string GlobalText(const char* key) {
    const auto* row = CommonData::Instance().GlobalTable.find(key);
    return row ? row->param1 : std::string();
}
// from_chars leaves the value alone when the text has no leading number or the number overflows,
// so the fallback stands: "" gives the fallback, "205" gives 205. Characters after the number are
// ignored.
int ToInt(const std::string& text, int fallback) {
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
// Moves along x and keeps the y the node has when the slide starts.
void SlideX(engine::Node* node, float x, float seconds) {
    if (!node) return;
    engine::DOAnchorPos(*node, {x, node->rect().anchoredPosition.y}, seconds)->SetEase(engine::Ease::InFlash);
}
}  // namespace

void DressPanel::OnInit() {
    PanelBase::OnInit();
    Instance = this;
    isLoading = true;
    PanelPath = "Panel/DressPanel";
    for (const char* path : {kDressListTemplate, kDressTabTemplate, kDressItemTemplate}) dressup::PreloadView(path);
}

// A path the layout lacks is passed over silently, so a button may be absent from a layout without
// stopping the rest of the wiring.
void DressPanel::WireButton(const char* path, std::function<void()> action) {
    if (auto* button = ViewComponent<engine::Button>(path)) button->AddListener(std::move(action));
}

void DressPanel::SetText(const char* path, int id) {
    if (auto* text = ViewComponent<engine::Text>(path)) text->text = dressup::LangText(id);
}

// Builds the screen in steps with waits between them. The order matters: nodes before the buttons
// and tips that use them, DressData before the catalogue, the catalogue before tabs and character.
// After a wait, views have to be looked up again.
engine::Routine DressPanel::Inited() {
    Invoke([] { dressup::OpenPanel("AirPanel"); }, 10.f);
    auto* view = panelTransform.get();
    if (!view) co_return;

    // Background: one of the two pictures at random. A first opening decodes it a part at a
    // time over frames (a full-screen PNG is a whole frame's time), and shows it once whole.
    engine::FrameBudget budget(GetWorld());
    std::vector<std::string> backgrounds;
    // Splits the names at '#': "a#b" gives a and b, a single name gives itself. A '#' at the end
    // adds no empty name, because the loop stops once the rest is empty.
    for (std::string rest = GlobalText("DressupBackground"); !rest.empty();) {
        auto cut = rest.find('#');
        backgrounds.push_back(rest.substr(0, cut));
        rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    }
    bg = ViewComponent<engine::Image>("BG");
    if (!backgrounds.empty() && bg) {
        // The modulo keeps the index inside a list of one name, where a draw of 1 becomes 0.
        const int pick = GetWorld().random().Range(0, 2) % int(backgrounds.size());
        engine::SpritePtr sprite;
        co_await dressup::ItemSpriteOverFrames(backgrounds[pick], budget, sprite);
        // Found again because the view may have gone during the decoding; without it there is
        // nothing left to build.
        bg = ViewComponent<engine::Image>("BG");
        if (!bg) co_return;
        // If the picture could not be loaded, the layout's own stays, and the backdrop copies
        // whichever one BG shows now.
        if (sprite) bg->sprite = sprite;
        if (auto* backdrop = ViewComponent<engine::Image>("Backdrop")) backdrop->sprite = bg->sprite;
    }

    if (budget.Spent()) co_await budget.NextFrame();

    VerticalParent = FindInView("UI/Scroll/Vertical");
    HorizontalParent = FindInView("UI/Scroll/Horizontal/Viewport/mask/Content");
    RoleTransform = FindInView("Player");
    PlayerRect = RoleTransform;
    // The stage (backdrop, background, doll) is drawn once and copied while it holds still:
    // behind an open window, or while the lists slide.
    for (const char* stage : {"Backdrop", "BG", "Player"})
        if (auto* n = FindInView(stage)) n->SetKeptLayer(true);
    MusicDis = FindInView("UI/MenuPanel/Music/Image");
    Scroll = FindInView("UI/Scroll");
    menuPanel = FindInView("UI/MenuPanel");
    SaveTipCanvas = ViewComponent<engine::CanvasGroup>("UI/SaveTip");
    DeleteCanvas = ViewComponent<engine::CanvasGroup>("UI/DeleteTip");
    DraftTipCanvas = ViewComponent<engine::CanvasGroup>("UI/DraftTip");
    LockedTipCanvas = ViewComponent<engine::CanvasGroup>("UI/LockedTip");
    Flex1 = ViewComponent<engine::Image>("UI/Flex/flex1");
    Flex2 = ViewComponent<engine::Image>("UI/Flex/flex2");
    timeTxt = ViewComponent<engine::Text>("UI/MenuPanel/LeftBtn/BookButton/time");

    WireButton("UI/MenuPanel/LeftBtn/BackBtn", [this] { SaveTip(); });
    WireButton("UI/MenuPanel/Save", [this] {
        // A refused or failed save leaves the panel open and the first-click flag as it was. After
        // a successful one the panel is closing, so the rest uses shared data instead of the
        // panel's members.
        if (!Save(true)) return;
        auto& flags = EventTempData::Instance();
        if (flags.Event_IsFirstClickSaveDBtn()) flags.SetEvent_IsFirstClickSaveDBtn(false);
        dressup::PlayInsert();
    });
    WireButton("UI/Scroll/Delete", [this] { Helper::SetActive(DeleteCanvas.get(), true); });
    WireButton("UI/DeleteTip/bg/Yes", [this] {
        DressItemMgr::Instance().ClearAll(false);
        Helper::SetActive(DeleteCanvas.get(), false);
    });
    WireButton("UI/DeleteTip/bg/No", [this] { Helper::SetActive(DeleteCanvas.get(), false); });
    WireButton("UI/DeleteTip/Close", [this] {
        Helper::SetActive(DeleteCanvas.get(), false);
        dressup::PlayInsert();
    });
    WireButton("UI/SaveTip/Close", [this] { RemoveSaveListener(); });
    WireButton("UI/Flex", [this] { Flex(); });
    // Static and run on the world, so the routine can finish when the panel closes during its
    // wait; it reaches the panel through Instance.
    WireButton("UI/MenuPanel/RadomBtn", [] { engine::World::Current()->routines().Start(&DressItemMgr::Instance(), RandomDress()); });
    WireButton("UI/MenuPanel/Music", [this] { SetBGSwitch(); });
    WireButton("UI/MenuPanel/Share", [this] { ShareDoll(); });
    WireButton("UI/LockedTip/bg/No", [this] { Helper::SetActive(LockedTipCanvas.get(), false); });
    WireButton("UI/MenuPanel/LeftBtn/BookButton", [] { dressup::OpenPanel("BookPanel", {111}); });
    WireButton("UI/MenuPanel/LeftBtn/Matrix/MatrixButton", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("moregame_dress"));
        dressup::OpenPanel("H5GamePanel", {std::string("Game")});
    });
    WireButton("UI/MenuPanel/LeftBtn/H5Button", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("makeup_dress"));
        dressup::OpenPanel("H5GamePanel", {std::string("MakerUp")});
    });
    WireButton("UI/MenuPanel/LeftBtn/openContactBtn", [] {
        AnalyticsController::Instance().Send("ui_open", "ui_name", std::string("DressContact"));
        dressup::OpenPanel("ContactPanel");
    });
    Helper::SetActive(SaveTipCanvas.get(), false);
    Helper::SetActive(DeleteCanvas.get(), false);
    Helper::SetActive(DraftTipCanvas.get(), false);
    Helper::SetActive(LockedTipCanvas.get(), false);
    Helper::SetActive(MusicDis.get(), !CommonData::Instance().GameData().MusicSwitch());

    // The colour grid and mixer live in the layout; their components come with the panel.
    if (auto* grid = FindInView("UI/Scroll/ColorPanel")) grid->AddComponent<ColorPanel>();
    if (auto* mixer = FindInView("UI/CustomColor")) mixer->AddComponent<CustomColor>();
    if (ColorPanel::_instance) ColorPanel::_instance->Show(false);

    // Has to come before the building below: tabs, items and locks live in DressData, and a later
    // reset would drop what was just built.
    DressData::Reset();
    if (auto* lists = VerticalParent.get(); lists && HorizontalParent) {
        dressup::BuildCategories(*lists, *HorizontalParent.get());
    }
    co_await dressup::BuildItems(GetWorld());
    dresslocks::WireTabs();

    if (auto* player = RoleTransform.get()) {
        if (auto role = dressup::CreateView(DressRole::kTemplate, player)) role->AddComponent<DressRole>();
    }
    // The callback holds this panel, so Destroy must take it away again.
    DressStage::Mover() = [this](float x) { SetPlayerPosAni(x); };
    view->AddComponent<DressHistory>();
    dressup::OpenCurrentCategory();
    dressup::ApplyUnlocks();

    SetText("UI/SaveTip/bg/Text", 11004);
    SetText("UI/SaveTip/bg/No/Text", 10019);
    SetText("UI/SaveTip/bg/Yes/Text", 10018);
    SetText("UI/DeleteTip/bg/Text", 10024);
    SetText("UI/DeleteTip/bg/No/Text", 10019);
    SetText("UI/DeleteTip/bg/Yes/Text", 10018);
    SetText("UI/DraftTip/bg/Text", 13008);
    SetText("UI/DraftTip/bg/No/Text", 13010);
    SetText("UI/DraftTip/bg/Yes/Text", 13009);
    SetText("UI/LockedTip/bg/Text", 14008);
    SetText("UI/LockedTip/bg/No/Text", 10019);
    SetText("UI/LockedTip/bg/Yes/Text", 14009);
    dressup::ShowBanner(1);

    auto& common = CommonData::Instance();
    if (common.isFirstOpenDress) {
        common.isFirstOpenDress = false;
        dressup::OpenPanel("BookPanel", {111});
    }
    if (auto* player = PlayerRect.get()) {
        player->rect().anchoredPosition.x = -100;
        // The narrow placement is copied before PlacePlayer can alter it. Both layouts start from
        // this copy, and PlacePlayer does nothing until it exists.
        narrowPlayer_ = player->rect();
        wide_ = !engine::IsWideScreen(GetWorld().ScreenSize());  // placed below, whatever the shape
        PlacePlayer();
    }

    EventCenter::AddListener(EventType::BookTimeCom, this, &DressPanel::TimeCom);
    EventCenter::AddListener(EventType::UpdateBookAni, this, &DressPanel::KillBookAni);
    EventCenter::AddListener(EventType::FirstCloseBook, this, &DressPanel::ShowBookBtn);
    // Lets Unsubscribe tell whether there is anything to remove, as it is called from two places.
    subscribed_ = true;
    InitFreeTime();
    CheckBookBtn();
    if (auto* line = FindInView("UI/MenuPanel/LeftBtn/H5Button/Image/H5line")) {
        auto p = line->LocalPosition();
        engine::DOLocalMove(*line, {p.x, 317, p.z}, 2.f)->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
    }
    co_await engine::NextFrame{};
}

// Undresses the character, dresses her for the mode, then settles the draft. The first argument is
// the mode, as the enum or as a plain int (1 means Edit), and Create when missing. The second is a
// suit ID, a save slot or an imported doll, depending on the mode.
void DressPanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    auto& data = DressData::Instance();
    for (const auto& [key, row] : CommonData::Instance().DressPath) {
        if (row.ID == int(BigEquipType::Body)) continue;
        // Clicking a clear item runs ClearByType at once, without waiting for the end of the
        // frame, so these categories are empty before the mode's items are put on.
        DressItemMgr::Instance().OnClickDressItem(data.Item(row.DeleteID));
    }
    const auto mode = PanelArg<DressOpenType>(para, 0).value_or(
        DressOpenType(PanelArg<int>(para, 0).value_or(int(DressOpenType::Create))));
    const int second = PanelArg<int>(para, 1).value_or(0);
    switch (mode) {
    case DressOpenType::Suit:
        StartNewCharacter();
        if (DressRole::_instance) DressRole::_instance->CreateByBook(second);
        break;
    case DressOpenType::Edit:
        // With isAdd off, Save writes to this slot again instead of asking for a new one.
        isAdd = false;
        CommonData::Instance().currentSaveID = second;
        if (DressRole::_instance && !DressRole::_instance->CreateBuyLocalData(second)) {
            // Edited on the same slot: the unreadable file is set aside by the save, not lost.
            spdlog::warn("dress: save {} starts again from the default body", second);
            PutOnDefaultLook();
        }
        break;
    case DressOpenType::Create:
        StartNewCharacter();
        break;
    case DressOpenType::Import:
        StartNewCharacter();
        // Makes Save check for worn items the player has not unlocked.
        imported_ = true;
        if (auto doll = PanelArg<LocalRoleData>(para, 1)) {
            if (DressRole::_instance) DressRole::_instance->keptNickName = doll->NickName;
            dressup::WearImported(*doll);
        }
        break;
    }
    // Remembered now because Save changes both isAdd and currentSaveID before it drops the draft.
    // A new character saved into slot 5 still has its draft under 0, and asking again at that
    // point would delete the wrong file.
    draftSlot_ = OpenedSlot();
    // While the question is open no baseline is taken, so KeepDraft writes nothing over the draft
    // being offered. Either answer sets the baseline later.
    if (!OfferDraft()) StartCoroutine(TakeBaseline());
    dressup::EnterInterstitialScene();
    if (auto* view = panelTransform.get())
        if (auto* history = view->GetComponent<DressHistory>()) history->Begin();
}

void DressPanel::StartNewCharacter() {
    isAdd = true;
    auto& common = CommonData::Instance();
    // A placeholder until Save, which picks the real slot for a new character.
    common.currentSaveID = common.GameData().BodySaveSum();
    PutOnDefaultLook();
}

void DressPanel::PutOnDefaultLook() {
    // A hair colour that is already set is kept; the default fills in for an empty one.
    if (auto* role = DressRole::_instance; role && role->HairColorID().empty()) role->SetHairColorID(roletint::DefaultHairColor());
    // Falls back to 101 when the setting is missing or not a number. The body goes on at the end
    // of the frame, as with any click.
    const int body = ToInt(GlobalText("DefaultBodyID"), 101);
    DressItemMgr::Instance().OnClickDressItem(DressData::Instance().Item(body));
}

void DressPanel::OnShowed() { dressup::ClosePanel("StartPanel"); }

// Gives the ID of the text that Save shows as a toast; causes without a text of their own share
// the default.
int SaveFailureNotice(LocalDataManager::WriteFailure why) {
    switch (why) {
        case LocalDataManager::WriteFailure::NoSpace: return 13005;
        case LocalDataManager::WriteFailure::ReadOnly: return 13012;
        default: return 13015;
    }
}

// Returns true only after the character has been written, and by then the panel has been told to
// close. On false the panel stays open with its state as before, so the player can simply try
// again.
bool DressPanel::Save(bool ToRoom) {
    // A code never unlocks anything: the player unlocks its locked items first or leaves them.
    if (imported_ && !dressup::LockedWorn().empty()) {
        LockedTip(ToRoom);
        return false;
    }
    auto& common = CommonData::Instance();
    // For a new character currentSaveID is changed before the write, so the old value is kept to
    // put back if writing fails.
    const int editedSlot = common.currentSaveID;
    int newCount = 0;
    if (isAdd) {
        // One past both the count and every slot file on disk: a lost or wrong count never
        // makes a new character overwrite an old one (nor does a count at the largest int).
        newCount = LocalDataManager::Instance().NewSlot("BodyDir", "BodySave_", common.GameData().BodySaveSum());
        if (newCount <= 0) {
            dressup::Toast(13005);
            return false;
        }
        common.currentSaveID = newCount;
    }
    if (!DressRole::_instance || !DressRole::_instance->SaveRole()) {
        // The character is still on screen: nothing is lost while the player can try again.
        common.currentSaveID = editedSlot;
        dressup::Toast(SaveFailureNotice(DressRole::_instance ? LocalDataManager::Instance().LastWriteFailure()
                                                              : LocalDataManager::WriteFailure::Other));
        return false;
    }
    if (isAdd) {
        isAdd = false;
        // The count is raised to the slot just used and is not lowered: with a count of 3 and a
        // new slot 8 it becomes 8. Edits leave it alone.
        common.GameData().SetBodySaveSum(std::max(newCount, common.GameData().BodySaveSum()));
    }
    LocalPrefs::Instance().Commit(true);  // the player's save and its count last from here
    // Dropped after the commit, so the draft is still there if the app stops before the save is
    // finished.
    DropDraft();
    dressup::ClosePanel(kName);
    if (ToRoom) dressup::OpenPanel("RoomPanel");
    dressup::PlayInsert();
    return true;
}

// A character already saved is shared under the name in its file; a new one, or one whose file
// cannot be read, under the name the role holds.
void DressPanel::ShareDoll() {
    std::string nick;
    if (auto* role = DressRole::_instance) nick = role->keptNickName;
    if (!isAdd) {
        const int slot = CommonData::Instance().currentSaveID;
        if (auto saved = LocalDataManager::Instance().ReadData<LocalRoleData>("/BodyDir/BodySave_" + std::to_string(slot) + ".data"))
            nick = dollshare::SharedNickName(*saved);
    }
    dressup::CopyDollCode(dressup::CurrentDollCode(nick), "dress");
}

void DressPanel::LockedTip(bool toRoom) {
    Helper::SetActive(LockedTipCanvas.get(), true);
    if (auto* yes = ViewComponent<engine::Button>("UI/LockedTip/bg/Yes")) {
        // The button is wired anew each time because its listener carries this attempt's toRoom;
        // an older listener left in place would save a second time.
        yes->RemoveAllListeners();
        yes->AddListener([this, toRoom] {
            Helper::SetActive(LockedTipCanvas.get(), false);
            dressup::TakeOffLocked();
            // Must be cleared before Save is called again, or its check for imported dolls would
            // still apply.
            imported_ = false;  // what is left is the player's own
            if (Save(toRoom)) dressup::PlayInsert();
        });
    }
}

void DressPanel::SaveTip() {
    Helper::SetActive(SaveTipCanvas.get(), true);
    auto* no = ViewComponent<engine::Button>("UI/SaveTip/bg/No");
    auto* yes = ViewComponent<engine::Button>("UI/SaveTip/bg/Yes");
    // Wired afresh for every showing, so an earlier showing adds nothing twice.
    if (no) {
        no->RemoveAllListeners();
        no->AddListener([this] { RemoveSaveListener(); });
    }
    if (yes) {
        yes->RemoveAllListeners();
        yes->AddListener([this] { Leave(); });
    }
}

// Closes the question and leaves its buttons unwired; SaveTip wires them again at the next
// showing.
void DressPanel::RemoveSaveListener() {
    if (auto* no = ViewComponent<engine::Button>("UI/SaveTip/bg/No")) no->RemoveAllListeners();
    if (auto* yes = ViewComponent<engine::Button>("UI/SaveTip/bg/Yes")) yes->RemoveAllListeners();
    Helper::SetActive(SaveTipCanvas.get(), false);
}

void DressPanel::Leave() {
    DropDraft();  // left on purpose: nothing to offer next time
    dressup::ClosePanel(kName);
    dressup::OpenPanel("RoomPanel");
    auto& flags = EventTempData::Instance();
    if (flags.Event_IsFirstClickSaveDBtn()) flags.SetEvent_IsFirstClickSaveDBtn(false);
    dressup::PlayInsert();
}

// Dresses a random outfit while free turns remain, else offers a rewarded video that refills them.
// From 3, three presses dress her, the fourth plays the video, and its reward sets 3 again without
// dressing.
engine::Routine DressPanel::RandomDress() {
    auto& prefs = LocalPrefs::Instance();
    int freeTimes = prefs.GetInt(kRadomTimes, 3);
    if (freeTimes > 0) {
        // The draw is filtered by the locks first; then the unlocked categories are emptied, so
        // the new items do not meet the old ones and CreateByData finds its slots free.
        auto ids = dresslocks::Unlocked(SelectData::Instance().GetAllRandomDressId());
        dresslocks::ClearUnlocked();
        co_await engine::NextFrame{};
        if (!DressData::HasInstance()) co_return;
        for (int id : ids) DressItemMgr::Instance().CreateByData(DressData::Instance().Item(id));
        // Counted after dressing, so a turn is not spent when the screen goes away during the
        // wait.
        prefs.SetInt(kRadomTimes, freeTimes - 1);
    } else {
        dressup::PlayRewarded(
            [] {
                LocalPrefs::Instance().SetInt(kRadomTimes, 3);
                if (Instance) Instance->InitFreeTime();
            },
            "");
    }
    if (Instance) Instance->InitFreeTime();
}

// Reads the stored count afresh, since RandomDress and the reward change it there and not in this
// member, then shows the free or the video face to match.
void DressPanel::InitFreeTime() {
    freeTimes = LocalPrefs::Instance().GetInt(kRadomTimes, 3);
    auto* freeFace = FindInView("UI/MenuPanel/RadomBtn/free");
    auto* videoFace = FindInView("UI/MenuPanel/RadomBtn/video");
    Helper::SetActive(freeFace, freeTimes > 0);
    Helper::SetActive(videoFace, freeTimes <= 0);
    if (auto* count = ViewComponent<engine::Text>("UI/MenuPanel/RadomBtn/free/Text")) count->text = std::to_string(freeTimes);
}

void DressPanel::SetPlayerPosAni(float tempOffset) {
    // Stored even when the doll does not use it now, on a wide screen or with the catalogue
    // folded, so PlayerRestX has it once the narrow open layout returns.
    offsetX = tempOffset;
    SlideX(PlayerRect.get(), PlayerRestX(), 0.2f);
}

// Where the doll rests: the middle when the catalogue is folded, -226 on a wide screen, else the
// offset last asked for. Slides and layout changes both aim here, so they agree.
float DressPanel::PlayerRestX() const {
    if (flexState) return 0;
    return wide_ ? kWideStageX : offsetX;
}

void DressPanel::PlaceStage() {
    auto* bgNode = FindInView("BG");
    if (!bgNode) return;
    const bool wide = engine::IsWideScreen(GetWorld().ScreenSize());
    const float width = bgNode->Parent() ? bgNode->Parent()->Size().x : 0;
    // The stage goes where the doll goes (the catalogue folding away slides her to the middle).
    auto* player = PlayerRect.get();
    // Comes before the early return, because during a slide the doll moves each frame while width
    // and shape stay the same.
    if (wide && wide_ && player) bgNode->rect().anchoredPosition.x = player->rect().anchoredPosition.x;
    // The narrow background is anchored to its parent's edges and follows size changes by itself;
    // the wide one has a fixed size and must be fitted again when the width changes.
    if (stageWide_ == int(wide) && (!wide || width == stageWidth_)) return;
    stageWide_ = wide;
    stageWidth_ = width;
    if (auto* backdrop = FindInView("Backdrop")) backdrop->SetActive(wide);
    engine::RectTransform& b = bgNode->rect();
    if (wide) {
        // The whole background behind the doll, the canvas height tall; the sides show a dimmed copy.
        b.anchorMin = b.anchorMax = b.pivot = {0.5f, 0.5f};
        // Narrower than the frame only on a near-square screen, where it keeps its shape.
        const float fit = std::clamp((width - kStageLeft - kStageRight) / kStageWidth, 0.5f, 1.f);
        b.sizeDelta = {kStageWidth * fit, kStageHeight * fit};
        // If the doll has not been placed for the wide layout, her x still belongs to the narrow
        // one, so the wide resting place is used.
        b.anchoredPosition = {player && wide_ ? player->rect().anchoredPosition.x : kWideStageX, 0};
    } else {
        // Anchors at opposite corners with no extra size make the background fill its parent.
        b.anchorMin = {0, 0};
        b.anchorMax = {1, 1};
        b.pivot = {0.5f, 0.12f};
        b.sizeDelta = b.anchoredPosition = {0, 0};
    }
}

// Acts when the screen changes between narrow and wide, and returns early in the frames between,
// which leaves running slides alone.
void DressPanel::PlacePlayer() {
    auto* player = PlayerRect.get();
    const bool wide = engine::IsWideScreen(GetWorld().ScreenSize());
    if (!player || !narrowPlayer_ || wide == wide_) return;
    wide_ = wide;
    GetWorld().tweens().Kill(player);  // a slide under way aimed at the other layout
    // Starting from the narrow copy each time brings back anchors, pivot, height and scale when
    // the screen turns narrow again.
    engine::RectTransform place = *narrowPlayer_;
    if (wide) {
        place.anchorMin = place.anchorMax = {0.5f, 0};
        place.pivot = {0.5f, 0};
        place.anchoredPosition.y = kWideFloor;
        place.localScale = {kWideScale, kWideScale, 1};
    }
    // Needs wide_ already updated above, since PlayerRestX reads it.
    place.anchoredPosition.x = PlayerRestX();
    player->rect() = place;
}

void DressPanel::Flex() {
    // Switched first, because PlayerRestX below reads the new state: folded sends the doll to 0
    // while the catalogue and the menu slide aside.
    flexState = !flexState;
    if (auto* img = Flex1.get()) img->enabled = !flexState;
    if (auto* img = Flex2.get()) img->enabled = flexState;
    SlideX(Scroll.get(), flexState ? 100.f : -540.f, kFlexSeconds);
    SlideX(PlayerRect.get(), PlayerRestX(), kFlexSeconds);
    SlideX(menuPanel.get(), flexState ? -180.f : 0.f, kFlexSeconds);
}

void DressPanel::SetBGSwitch() {
    auto& game = CommonData::Instance().GameData();
    game.SetMusicSwitch(!game.MusicSwitch());
    Helper::SetActive(MusicDis.get(), !game.MusicSwitch());
}

void DressPanel::Update() {
    // The doll is placed before the stage, which reads both wide_ and her x position.
    PlacePlayer();
    PlaceStage();
    draftTimer_ += GetWorld().time().deltaTime;
    if (draftTimer_ >= kDraftSeconds) {
        draftTimer_ = 0;
        // The regular draft uses the lighter System write. KeepDraft returns early when nothing
        // has changed, so an idle screen does not keep writing.
        KeepDraft(WriteSync::System);
    }
    auto& game = CommonData::Instance().GameData();
    auto* text = timeTxt.get();
    // No book left to count down: no time rather than the last one written.
    if (text && !game.TargetBook && !text->text.empty()) text->text.clear();
    if (!game.BookTimeIsStart) return;
    if (text) text->text = dressup::BookTimeText(game.bookTime);
}

void DressPanel::TimeCom() {
    auto* button = FindInView("UI/MenuPanel/LeftBtn/BookButton");
    if (!button) return;
    // The shake repeats without end, so an earlier one is stopped first; otherwise two would turn
    // the button at once.
    if (bookAni) bookAni->Kill();
    bookAni = engine::DOShakeRotation(*button, 1.f, {10, 10, 10}, 10, 180, false);
    bookAni->SetLoops(-1, engine::LoopType::Incremental);
}

void DressPanel::KillBookAni() {
    if (bookAni) bookAni->Kill();
    bookAni.reset();
    // The shake can be stopped at any angle, so the button is set upright again.
    if (auto* button = FindInView("UI/MenuPanel/LeftBtn/BookButton")) button->rect().localEulerAngles = {0, 0, 0};
}

void DressPanel::ShowBookBtn() {
    auto* flying = FindInView("UI/MenuPanel/bookAni");
    auto* target = FindInView("UI/MenuPanel/bookPos");
    if (!flying || !target) return;
    Helper::SetActive(flying, true);
    // The flight lasts a second and the node may be gone by its end, so the callback holds a
    // reference it can ask again instead of a bare pointer.
    engine::NodeRef flyingRef(flying);
    engine::DOLocalMove(*flying, target->LocalPosition(), 1.f)->SetEase(engine::Ease::Linear).OnComplete([this, flyingRef] {
        Helper::SetActive(flyingRef.get(), false);
        // The flag is cleared when the book lands, and CheckBookBtn then shows the real button in
        // its place.
        CommonData::Instance().GameData().IsFirstOpenBox = false;
        CheckBookBtn();
    });
}

void DressPanel::CheckBookBtn() {
    Helper::SetActive(FindInView("UI/MenuPanel/LeftBtn/BookButton"), !CommonData::Instance().GameData().IsFirstOpenBox);
}

// Called from both Destroy and OnDestroy; the flag makes the second call do nothing.
void DressPanel::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    EventCenter::RemoveListener(EventType::BookTimeCom, this, &DressPanel::TimeCom);
    EventCenter::RemoveListener(EventType::UpdateBookAni, this, &DressPanel::KillBookAni);
    EventCenter::RemoveListener(EventType::FirstCloseBook, this, &DressPanel::ShowBookBtn);
}

void DressPanel::Destroy(PanelBase* panel, const std::string& name) {
    PanelBase::Destroy(panel, name);
    // Routines on the world outlive the panel and test DressData::HasInstance after their waits,
    // so the data has to go together with the screen.
    DressData::Reset();
    dressup::UnloadAtlas(true);
    dressup::HideBanner();
    dressup::ClosePanel("AirPanel");
    Unsubscribe();
    if (bookAni) bookAni->Kill();
    bookAni.reset();
    DressStage::Mover() = nullptr;
}

void DressPanel::OnDestroy() {
    Unsubscribe();
    // Another panel may have registered itself by now, and its pointer must not be wiped.
    if (Instance == this) Instance = nullptr;
    dressup::UnloadAtlas(false);
}

// ---- the draft ----

void DressPanel::OnApplicationFocus(bool focus) {
    // An app in the background may be ended without another Update, so the draft is kept now and
    // does not wait for the timer.
    if (!focus) KeepDraft();
}

// Takes the worn items and colours from the role. Without a role the draft comes back empty, so
// KeepDraft checks for one first.
LocalDressDraft DressPanel::CurrentDraft() const {
    LocalDressDraft draft;
    auto* role = DressRole::_instance;
    if (!role) return draft;
    for (int id : role->WornIds()) draft.roleData.push_back(id);
    draft.BodyColor = role->BodyColorID();
    draft.HairColor = role->HairColorID();
    draft.editSlot = draftSlot_;
    draft.SaveNameID = draft.editSlot;  // names the file: one draft per doll
    return draft;
}

std::string DressPanel::Signature(const LocalDressDraft& draft) {
    nlohmann::json j = nlohmann::json::object();
    draft.Write(j);
    // The compact JSON text makes two drafts comparable as strings. The replace handler swaps
    // invalid UTF-8 for a substitute character, where the default one would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes the draft when it differs from what was last written. Nothing happens before the baseline
// is known, as the opening's half-dressed look would pass for the player's work.
void DressPanel::KeepDraft(WriteSync sync) {
    if (!draftReady_ || draftBaseline_.empty() || !DressRole::_instance) return;
    LocalDressDraft draft = CurrentDraft();
    const std::string signature = Signature(draft);
    // An untouched character is not worth a question next time; an unchanged one is on disk.
    if (draftWritten_.empty() && signature == draftBaseline_) return;
    // An unchanged draft is written again in one case: the last write was System and Disk is now
    // asked for.
    if (signature == draftWritten_ && (draftOnDisk_ || sync == WriteSync::System)) return;
    if (LocalDataManager::Instance().SaveData(draft, LocalDressDraft::kStem, sync)) {
        // Remembered only after a successful write, so a failed one is tried again at the next
        // call.
        draftWritten_ = signature;
        draftOnDisk_ = sync == WriteSync::Disk;
    }
}

// Slot 0 stands for a new character; a negative ID counts as 0 as well.
int DressPanel::OpenedSlot() const { return isAdd ? 0 : std::max(0, CommonData::Instance().currentSaveID); }

void DressPanel::DropDraft() {
    LocalDataManager::Instance().DeleteFile(LocalDressDraft::FileOf(draftSlot_));
    // With nothing remembered as written, KeepDraft compares with the baseline again.
    draftWritten_.clear();
}

// Takes a saved doll's draft out of the shared file into the file of its own slot. A draft of a
// new character, with editSlot 0 or less, stays where it is.
void DressPanel::MoveSharedDraft() {
    auto& files = LocalDataManager::Instance();
    auto shared = files.ReadData<LocalDressDraft>(LocalDressDraft::kFile);
    if (!shared || shared->editSlot <= 0) return;
    const std::string own = LocalDressDraft::FileOf(shared->editSlot);
    // A draft already in the doll's own file is newer than the shared one.
    shared->SaveNameID = shared->editSlot;
    // With a file of its own already there, nothing is written and the shared draft is simply
    // deleted below. If the write fails, the shared one stays for another try.
    if (!files.Exists(own) && !files.SaveData(*shared, LocalDressDraft::kStem)) return;
    spdlog::info("dress: the kept draft of save {} moved to {}", shared->editSlot, own);
    files.DeleteFile(LocalDressDraft::kFile);
}

bool DressPanel::DraftOffered() const {
    auto* tip = DraftTipCanvas.get();
    return tip && tip->alpha > 0;
}

engine::Routine DressPanel::TakeBaseline() {
    // The opening's items go on at the end of this frame.
    co_await engine::NextFrame{};
    // A replaced item goes off at the end of one frame and its successor on in the next, so one
    // wait could catch the look half changed and make it seem edited.
    co_await engine::NextFrame{};
    draftBaseline_ = Signature(CurrentDraft());
    draftReady_ = true;
}

// True only when the question is on screen; its buttons then take over setting the baseline. On
// false the caller does it.
bool DressPanel::OfferDraft() {
    // First, so that a draft still in the shared file is found under its own slot just below.
    MoveSharedDraft();
    auto& files = LocalDataManager::Instance();
    const int slot = draftSlot_;
    auto draft = files.ReadData<LocalDressDraft>(LocalDressDraft::FileOf(slot));
    auto* no = ViewComponent<engine::Button>("UI/DraftTip/bg/No");
    auto* yes = ViewComponent<engine::Button>("UI/DraftTip/bg/Yes");
    if (!draft || !no || !yes) return false;
    // The file name and the slot inside must agree, or the draft of one doll could be put on
    // another.
    if (std::max(0, draft->editSlot) != slot) {
        spdlog::warn("dress: {} holds a draft of save {}; not offered", LocalDressDraft::FileOf(slot), draft->editSlot);
        return false;
    }
    spdlog::info("dress: a draft of {} items of save {} was kept; asking whether to continue it", draft->roleData.size(), slot);
    // The question names the doll: an edit by the name the room shows under her.
    std::string question = dressup::LangText(slot > 0 ? 13030 : 13008);
    if (slot > 0) {
        auto saved = files.ReadData<LocalRoleData>("//BodyDir/BodySave_" + std::to_string(slot) + ".data");
        // A doll without a name gets the standard text, whose {0} becomes the slot: for slot 3, "X
        // {0}" turns into "X 3". The finished name then fills the {0} of the question.
        std::string name = saved && !saved->NickName.empty() ? saved->NickName : dressup::LangText(10022);
        if (auto at = name.find("{0}"); at != std::string::npos) name.replace(at, 3, std::to_string(slot));
        if (auto at = question.find("{0}"); at != std::string::npos) question.replace(at, 3, name);
    }
    if (auto* text = ViewComponent<engine::Text>("UI/DraftTip/bg/Text")) text->text = question;
    Helper::SetActive(DraftTipCanvas.get(), true);
    no->RemoveAllListeners();
    yes->RemoveAllListeners();
    no->AddListener([this] {
        Helper::SetActive(DraftTipCanvas.get(), false);
        DropDraft();
        // Refusing keeps the look OnShow put on, which now becomes the baseline for later changes.
        StartCoroutine(TakeBaseline());
    });
    // The listener owns a copy, as the draft read here is gone by the time the player answers.
    yes->AddListener([this, d = *draft] {
        Helper::SetActive(DraftTipCanvas.get(), false);
        StartCoroutine(ContinueDraft(d));
    });
    return true;
}

// Takes the draft by value, because a reference could dangle once the routine has waited.
engine::Routine DressPanel::ContinueDraft(LocalDressDraft draft) {
    // Bodies go too, since the draft lists its own.
    DressItemMgr::Instance().ClearAll(true);
    co_await engine::NextFrame{};  // the views taken off go at the end of the frame
    if (!DressData::HasInstance() || !DressRole::_instance) co_return;
    auto& common = CommonData::Instance();
    // Restores the target of Save as well: a draft of slot 5 saves to 5 again, one of slot 0
    // becomes a new character.
    isAdd = draft.editSlot <= 0;
    common.currentSaveID = isAdd ? common.GameData().BodySaveSum() : draft.editSlot;
    if (!draft.HairColor.empty()) DressRole::_instance->SetHairColorID(draft.HairColor);
    auto& table = common.DressTableData();
    for (int id : draft.roleData)
        if (table.contains(id)) DressItemMgr::Instance().CreateByData(DressData::Instance().Item(id));
    co_await engine::NextFrame{};
    // A draft of a doll from a code may still wear what the player has not unlocked.
    if (!dressup::LockedWorn().empty()) imported_ = true;
    // What is on now is the draft itself: keep it up to date from here on.
    draftBaseline_ = Signature(draft);
    // The draft is already on file, so it counts as written. From here even a return to this exact
    // look is kept, since the remembered text is no longer empty.
    draftWritten_ = draftBaseline_;
    draftReady_ = true;
}
