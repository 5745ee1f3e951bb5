/*
 * Wraps the game's managers for texts, pictures, ads and panels, and holds the rules by which
 * books are collected pack by pack. Progress is not kept as a number: it is worked out from the
 * list of owned dress items, so granting a pack means adding its items and counting again.
 * CollectTargetPack runs the whole chain for the target book: grant, settle the next target, then
 * tell the listeners. The target, its clock and its flags live in GameData.
 */
#include "books/BookCalls.h"

#include <algorithm>
#include <charconv>

#include <spdlog/spdlog.h>

#include "ads/AdsController.h"
#include "core/EventCenter.h"
#include "core/LoaderManager.h"
#include "core/PanelController.h"
#include "core/ToastTip.h"
#include "data/CommonData.h"
#include "dressup/DressData.h"
#include "dressup/DressItem.h"

namespace books {

std::string LangText(int id) {
    const auto* row = CommonData::Instance().LanguageData.find(id);
    if (row) return row->text;
    spdlog::warn("books: language text {} is missing", id);
    return {};
}

std::string FormatText(std::string text, int a0, int a1) {
    const std::pair<const char*, std::string> marks[] = {{"{0}", std::to_string(a0)}, {"{1}", std::to_string(a1)}};
    // A mark is three characters long. The search goes on behind the inserted number, which holds
    // no braces, so "{0}/{1}" with 1 and 3 becomes "1/3" in two passes.
    for (const auto& [mark, value] : marks) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, 3, value);
        }
    }
    return text;
}

engine::SpritePtr Sprite(const std::string& bundle, const std::string& name) {
    auto& loader = LoaderManager::Instance().loader;
    engine::SpritePtr sprite = loader ? loader->GetSpriteFromAB(bundle, name) : nullptr;
    if (!sprite) spdlog::warn("books: no picture {} in bundle {}", name, bundle);
    return sprite;
}

void Toast(int id) { PanelController::Instance().Open<ToastTip>({ToastType::LangID, id}); }

void PlayRewarded(std::function<void()> reward, const std::string& label) {
    auto& ads = AdsController::Instance().AdsInstance;
    // Without a provider the reward is dropped, not run, so nothing is granted.
    if (!ads) {
        spdlog::info("books: no ad provider, the video is not played");
        return;
    }
    ads->PlayStimulateAds(std::move(reward), label);
}

void PlayInsert() {
    if (auto& ads = AdsController::Instance().AdsInstance) ads->PlayInsertAds({}, "", "");
}

void OpenPanel(const std::string& name, std::vector<std::any> args) {
    PanelController::Instance().OpenByName(name, std::move(args));
}

void ClosePanel(const std::string& name) { PanelController::Instance().Close(name); }

bool IsPanelOpen(const std::string& name) { return PanelController::Instance().Get(name) != nullptr; }

std::vector<int32_t> ParseIds(const std::string& text, const char* what) {
    std::vector<int32_t> ids;
    size_t from = 0;
    // "5##x#7" gives 5 and 7: the empty piece is skipped silently, the x with a warning. The last
    // piece moves from to size + 1, which ends the loop.
    while (from <= text.size()) {
        size_t cut = text.find('#', from);
        if (cut == std::string::npos) cut = text.size();
        const char* b = text.data() + from;
        const char* e = text.data() + cut;
        if (b != e) {
            int32_t id = 0;
            auto [p, ec] = std::from_chars(b, e, id);
            // The check on p matters, because from_chars reads 12 out of "12a" and reports
            // success. A number too large for int32_t fails through ec.
            if (ec == std::errc() && p == e) {
                ids.push_back(id);
            } else {
                spdlog::warn("books: {} '{}': '{}' is not an integer ID, skipped", what, text, std::string(b, e));
            }
        }
        from = cut + 1;
    }
    return ids;
}

namespace {
const std::string& PackText(const BookJsonObject& book, int n) {
    // Static, so the reference returned for an n outside 1 to 3 stays valid; such a pack parses to
    // no IDs.
    static const std::string none;
    return n == 1 ? book.UnlockPack1 : n == 2 ? book.UnlockPack2 : n == 3 ? book.UnlockPack3 : none;
}
bool Contains(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }
}  // namespace

bool PackCollected(const BookJsonObject& book, int n, const std::vector<int32_t>& dressItems) {
    auto ids = ParseIds(PackText(book, n), "book pack");
    // Only the first readable ID decides, and a pack without one does not count as collected.
    return !ids.empty() && Contains(dressItems, ids.front());
}

int CollectedPacks(const BookJsonObject& book, const std::vector<int32_t>& dressItems) {
    int collected = 0;
    for (int n = 1; n <= 3; ++n) {
        // The highest pack wins, not the number of packs: owning the first items of packs 1 and 3
        // but not of 2 gives 3.
        if (PackCollected(book, n, dressItems)) collected = n;
    }
    return collected;
}

void UnlockDressItem(int32_t id) {
    if (DressData::HasInstance()) {
        if (DressItem* item = DressData::Instance().Item(id)) {
            item->Lock(true);
            item->SetAdsItem(false);
        } else {
            spdlog::info("books: dress item {} is not in the open catalogue", id);
        }
    }
    // Runs whether or not a catalogue is built, so an item given elsewhere is recorded too.
    CommonData::Instance().GameData().SetDressItem(id);
}

void MarkObtained(int32_t bookId) {
    GameData& game = CommonData::Instance().GameData();
    // AirPanel compares the length of this list with its reward list, so a second entry for one
    // book would count as another book.
    if (!Contains(game.GetADSDressSuit(), bookId)) game.SetADSDressSuit(bookId);
}

int GrantNextPack(const BookJsonObject& book) {
    GameData& game = CommonData::Instance().GameData();
    const int before = CollectedPacks(book, game.GetDressItem());
    if (before >= 3) return before;
    // Only the dress panel's catalogue needs its views updated; the list is read when it opens.
    for (int32_t id : ParseIds(PackText(book, before + 1), "book pack")) UnlockDressItem(id);
    // Counted again from the updated items: from 2, pack 3 gives 3 and the book is marked. A pack
    // without IDs leaves the count where it was.
    const int after = CollectedPacks(book, game.GetDressItem());
    if (after > 2) MarkObtained(book.ID);
    return after;
}

namespace {
// The target's countdown starts from full on `book`.
void Target(GameData& game, const BookJsonObject& book) {
    // Book and clock are set together; the start and ready flags are left to the callers, whose
    // cases differ.
    game.TargetBook = book;
    game.bookTime = float(book.Countdown);
}
// No book counts down any more.
void NoTarget(GameData& game) {
    game.TargetBook.reset();
    game.BookTimeIsStart = false;
    game.IsReceiveBook = false;
}
}  // namespace

void LoadNextBook(bool targetObtained) {
    CommonData& common = CommonData::Instance();
    GameData& game = common.GameData();
    if (targetObtained) {
        // An ID with no row in the table means that no further book follows, and the countdown
        // ends.
        const BookJsonObject* next = common.BookTable.find(game.GetBookId());
        if (!next) {
            NoTarget(game);
            return;
        }
        Target(game, *next);
    } else {
        game.BookTimeIsStart = true;
        if (game.TargetBook) game.bookTime = float(game.TargetBook->Countdown);
    }
    game.IsReceiveBook = false;
}

void RechooseTarget() {
    CommonData& common = CommonData::Instance();
    GameData& game = common.GameData();
    // Taken before Target replaces the book; -1 stands for no target. With the same book and no
    // pack ready, both flags stay as they are and only the clock refills.
    const int before = game.TargetBook ? game.TargetBook->ID : -1;
    const BookJsonObject* next = common.BookTable.find(game.GetBookId());
    if (!next) {
        NoTarget(game);
        return;
    }
    // A ready pack belongs to the book that counted down; a new target starts afresh.
    if (next->ID != before) game.IsReceiveBook = false;
    // The same book with its pack ready stays ready: no clock runs under its ready face.
    else if (game.IsReceiveBook) game.BookTimeIsStart = false;
    Target(game, *next);
    EventCenter::Broadcast(EventType::UpdateBookItem);
    EventCenter::Broadcast(EventType::UpdateBookAni);
}

void CollectTargetPack(const BookJsonObject& book) {
    Toast(10054);
    // The grant comes first, since LoadNextBook looks for a book not yet obtained. Going from 1
    // pack to 2 restarts this book's clock; going from 2 to 3 moves on to the next book.
    const int packs = GrantNextPack(book);
    LoadNextBook(packs >= 3);
    // Sent last, so that listeners find the new packs, target and clock in place.
    EventCenter::Broadcast(EventType::UpdateBookItem);
    EventCenter::Broadcast(EventType::UpdateBookAni);
}

}  // namespace books
