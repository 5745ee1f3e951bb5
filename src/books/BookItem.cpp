/*
 * Fills one entry of the book list from its table row and keeps its buttons, labels and previews
 * in step with the packs collected. The constructor finds the view nodes and works out the first
 * state; Wire then attaches the button actions and the two event listeners, which stay until
 * Clean. A reward runs from a button, usually through a video, to books::GrantNextPack, after
 * which UpdateItemIcon recounts the packs into RewardIndex and IsDress. InitText, CheckTimeBook
 * and LoadNextBook read those two values, so they have to run after the recount.
 */
#include "books/BookItem.h"

#include <spdlog/spdlog.h>

#include "books/BookCalls.h"
#include "core/EventCenter.h"
#include "core/GameLanuch.h"
#include "core/Helper.h"
#include "data/CommonData.h"
#include "dressup/DressItemMgr.h"
#include "dressup/DressOpenType.h"
#include "dressup/DressRole.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"

namespace {
const engine::Vec3 kLabelWithIcon{53, -1, 0};
const engine::Vec3 kLabelAlone{15.8f, -1, 0};

// The thumbnail of dress item `id` in its category's bundle; nullptr when unknown.
engine::SpritePtr DressThumb(int id) {
    CommonData& common = CommonData::Instance();
    const DressJsonObject* item = common.DressTableData().find(id);
    // Two lookups: the item's row gives its category, and the category's row gives the bundle
    // name. A failure in either one ends in the same warning and nullptr.
    const PathJsonObject* path = item ? common.DressPath.find(int(item->BigEquipTypeID)) : nullptr;
    if (!path) {
        spdlog::warn("books: pack item {} is not a dress item", id);
        return nullptr;
    }
    return books::Sprite(path->picName, std::to_string(id));
}
}  // namespace

engine::Node* BookItem::Child(const std::string& path) const {
    engine::Node* root = transform.get();
    engine::Node* n = root ? root->Find(path) : nullptr;
    if (!n) spdlog::error("BookItem {}: view node \"{}\" is missing", m_table.ID, path);
    return n;
}

BookItem::BookItem(engine::Node& view, int id, int Index) : transform(&view), level(Index) {
    if (const BookJsonObject* row = CommonData::Instance().BookTable.find(id)) m_table = *row;
    else spdlog::error("BookItem: book {} is not in the book table", id);
    // Set even when no row was found, so that log lines, IsTarget and the wear button work with
    // the requested id. It also has to precede the first Child call, which prints it.
    m_table.ID = id;
    if (auto* cover = Child("showImage")) {
        if (auto* image = cover->GetComponent<engine::Image>()) image->sprite = books::Sprite("book", std::to_string(id));
    }
    BuyButton = Child("ToBuy");
    OneDress = Child("OneDress");
    ToTimeObj = Child("ToTime");
    timeAD = Child("ToTime/Image");
    const std::string packs[] = {m_table.UnlockPack1, m_table.UnlockPack2, m_table.UnlockPack3};
    for (int i = 0; i < 6; ++i) {
        // Each slot node carries the mask image kept in mb; its child Image holds the preview
        // itself.
        const std::string slot = "mb/Image" + std::to_string(i);
        dressImage[i] = Child(slot + "/Image");
        if (auto* n = Child(slot)) mb[i] = n->GetComponent<engine::Image>();
        // Two previews per pack: its first two items.
        auto ids = books::ParseIds(packs[i / 2], "book pack");
        // For example, i = 3 takes the second id of UnlockPack2. A pack with fewer than two ids
        // leaves the remaining preview's sprite as the view came.
        if (auto* n = dressImage[i].get(); n && size_t(i % 2) < ids.size()) {
            if (auto* image = n->GetComponent<engine::Image>()) image->sprite = DressThumb(ids[i % 2]);
        }
    }
    if (auto* n = Child("ToTime/AdsText")) timeHintText = n->GetComponent<engine::Text>();
    if (auto* n = Child("ToTime/Text")) timeBtnText = n->GetComponent<engine::Text>();
    if (auto* n = Child("ToTime/timeText")) timeText = n->GetComponent<engine::Text>();
    // Order matters: UpdateItemIcon sets RewardIndex and IsDress, InitText prints the first, and
    // CheckTimeBook reads the second and may hide the video icon that UpdateItemIcon has just
    // shown.
    UpdateItemIcon();
    InitText();
    CheckTimeBook();
}

BookItem::~BookItem() { Clean(); }

void BookItem::Wire() {
    // Empty until a shared_ptr owns the entry, so calling Wire from the constructor would leave
    // buttons whose actions do nothing.
    std::weak_ptr<BookItem> weak = weak_from_this();
    auto bind = [this, weak](engine::Node* node, std::function<void(BookItem&)> action) {
        auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            spdlog::error("BookItem {}: a button is missing", m_table.ID);
            return;
        }
        // The button holds only a weak pointer and so does not keep the entry alive. During a
        // click, self keeps it alive until the action returns, even if the action closes the
        // panel.
        button->AddListener([weak, action] {
            if (auto self = weak.lock()) action(*self);
        });
    };
    bind(BuyButton.get(), [](BookItem& b) { b.ToBuy(); });
    bind(ToTimeObj.get(), [](BookItem& b) { b.TimeHandle(); });
    // On the start-up component, so wearing outlives the book panel it closes.
    bind(OneDress.get(), [](BookItem& b) {
        if (GameLanuch* host = GameLanuch::instance) host->StartCoroutine(OneDressFun(b.m_table.ID));
    });
    if (!subscribed_) {
        subscribed_ = true;
        EventCenter::AddListener(EventType::UpdateBookItem, this, &BookItem::CheckTimeBook);
        EventCenter::AddListener(EventType::BookTimeCom, this, &BookItem::TimeCom);
    }
}

void BookItem::Clean() {
    // BookPanel cleans its entries on closing and the destructor calls this again; the flag makes
    // the later calls do nothing.
    if (!subscribed_) return;
    subscribed_ = false;
    EventCenter::RemoveListener(EventType::UpdateBookItem, this, &BookItem::CheckTimeBook);
    EventCenter::RemoveListener(EventType::BookTimeCom, this, &BookItem::TimeCom);
}

bool BookItem::IsTarget() const {
    const auto& target = CommonData::Instance().GameData().TargetBook;
    return target && target->ID == m_table.ID;
}

// Accepts a null label, so callers can pass on whatever the view lookup gave them.
void BookItem::SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void BookItem::InitText() {
    // Progress is counted in items, two per pack: RewardIndex 2 shows "(4/6)".
    if (auto* n = Child("ToBuy/AdsText"))
        SetText(n->GetComponent<engine::Text>(),
                books::LangText(11003) + " (" + std::to_string(2 * RewardIndex) + "/6)");
    if (auto* n = Child("ToBuy/Text")) SetText(n->GetComponent<engine::Text>(), books::LangText(10034));
    if (auto* n = Child("OneDress/Text")) SetText(n->GetComponent<engine::Text>(), books::LangText(10014));
}

void BookItem::UpdateItemIcon() {
    // Reset first, so that each call derives the state anew from the dress items owned. Previews
    // are only uncovered below, not covered again.
    IsDress = false;
    RewardIndex = 0;
    Helper::SetActive(timeAD.get(), true);
    if (auto* label = timeBtnText.get()) label->GetNode().SetLocalPosition(kLabelWithIcon);
    const auto dressItems = CommonData::Instance().GameData().GetDressItem();
    for (int n = 1; n <= 3; ++n) {
        if (!books::PackCollected(m_table, n, dressItems)) continue;
        // Pack n owns previews 2n-2 and 2n-1: pack 2 uncovers slots 2 and 3.
        for (int i : {2 * n - 2, 2 * n - 1}) {
            Helper::SetActive(dressImage[i].get(), true);
            if (auto* mask = mb[i].get()) mask->enabled = false;
        }
        RewardIndex = n;
    }
    // Pack 3 alone decides whether the book counts as obtained.
    if (books::PackCollected(m_table, 3, dressItems)) {
        IsDress = true;
        Helper::SetActive(timeAD.get(), false);
        if (auto* label = timeBtnText.get()) label->GetNode().SetLocalPosition(kLabelAlone);
    }
}

void BookItem::ShowReady() {
    SetText(timeText.get(), "");
    SetText(timeHintText.get(), books::LangText(11001));
    SetText(timeBtnText.get(), books::LangText(10066));
    // A ready pack is collected without a video (see TimeHandle), so the icon goes. The next
    // UpdateItemIcon brings it back unless the book is obtained.
    Helper::SetActive(timeAD.get(), false);
    if (auto* label = timeBtnText.get()) label->GetNode().SetLocalPosition(kLabelAlone);
}

void BookItem::CheckTimeBook() {
    if (IsTarget()) {
        Helper::SetActive(BuyButton.get(), false);
        Helper::SetActive(ToTimeObj.get(), true);
        if (CommonData::Instance().GameData().IsReceiveBook) {
            ShowReady();
        } else {
            SetText(timeHintText.get(), books::LangText(11002));
            SetText(timeBtnText.get(), books::LangText(10092));
        }
    } else {
        Helper::SetActive(BuyButton.get(), true);
        Helper::SetActive(ToTimeObj.get(), false);
    }
    // Has to come last: for an obtained book it hides the buy button that the branch above may
    // just have shown.
    if (IsDress) SetAlreadyBuy();
}

void BookItem::TimeCom() {
    // Each wired entry hears this event, so the target check picks out the one it concerns.
    if (IsTarget() && CommonData::Instance().GameData().IsReceiveBook) ShowReady();
}

void BookItem::setTime(const std::string& time) {
    // BookPanel::Update calls this each frame; without the check it would write over the text that
    // ShowReady has blanked.
    if (!CommonData::Instance().GameData().IsReceiveBook) SetText(timeText.get(), time);
}

void BookItem::TimeHandle() {
    GameData& game = CommonData::Instance().GameData();
    if (!game.TargetBook) return;
    if (IsTarget() && game.IsReceiveBook) {
        GetNow();
        return;
    }
    std::weak_ptr<BookItem> weak = weak_from_this();
    // A copy of the row, captured by the callback, lets the reward be granted even if the entry is
    // gone when the video ends.
    BookJsonObject book = m_table;
    books::PlayRewarded(
        [weak, book] {
            if (auto self = weak.lock()) {
                self->GetNow();
            } else {
                // The panel went while the video played: the pack is still the player's.
                books::CollectTargetPack(book);
            }
        },
        "suit");
}

void BookItem::GetNow() {
    books::Toast(10054);
    // RewardCallBack refreshes IsDress, which LoadNextBook passes on. The broadcasts follow both,
    // so that CheckTimeBook in each entry and BookPanel::UpdateCheckBook see the target as it
    // stands afterwards.
    RewardCallBack();
    LoadNextBook();
    EventCenter::Broadcast(EventType::UpdateBookItem);
    EventCenter::Broadcast(EventType::UpdateBookAni);
}

void BookItem::ToBuy() {
    std::weak_ptr<BookItem> weak = weak_from_this();
    BookJsonObject book = m_table;
    books::PlayRewarded(
        [weak, book] {
            if (auto self = weak.lock()) {
                self->CallBack();
            } else {
                // Does the parts of CallBack that need no view: the message and the grant.
                books::Toast(10054);
                books::GrantNextPack(book);
            }
        },
        "suit");
}

void BookItem::CallBack() {
    books::Toast(10054);
    RewardCallBack();
    // Runs after the grant because it prints the new RewardIndex; a second pack turns "(2/6)" into
    // "(4/6)".
    InitText();
}

void BookItem::RewardCallBack() {
    books::GrantNextPack(m_table);
    UpdateItemIcon();
    // Above 2 can only mean 3, so this matches the condition under which UpdateItemIcon sets
    // IsDress.
    if (RewardIndex > 2) SetAlreadyBuy();
}

void BookItem::LoadNextBook() { books::LoadNextBook(IsDress); }

void BookItem::SetAlreadyBuy() {
    Helper::SetActive(BuyButton.get(), false);
    Helper::SetActive(OneDress.get(), true);
}

// Static and given the id by value: closing the book panel can destroy the entry whose button
// started this, and nothing of that entry is read here.
engine::Routine BookItem::OneDressFun(int bookId) {
    books::ClosePanel("BookPanel");
    if (books::IsPanelOpen("DressPanel")) {
        DressItemMgr::Instance().ClearAll(false);
        // Views taken off go at the end of the frame; the outfit goes on in the next.
        co_await engine::NextFrame{};
        // Checked after the wait, since the role may have gone during that frame.
        if (DressRole::_instance) DressRole::_instance->CreateByBook(bookId);
        co_return;
    }
    books::ClosePanel("RoomPanel");
    books::OpenPanel("DressPanel", {DressOpenType::Suit, bookId});
}
