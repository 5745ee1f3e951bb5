#pragma once
// What the book screens ask of the rest of the game (texts, pictures, toasts, ads, panels),
// and the book rules shared by the book entries and the air drop.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/BookJsonObject.h"
#include "engine/assets/Sprite.h"

namespace books {

// The language text `id`; empty (logged) when the table lacks it.
std::string LangText(int id);
// `text` with every "{0}" and "{1}" replaced by `a0` and `a1`.
std::string FormatText(std::string text, int a0, int a1);
// Picture `name` of the thumbnail bundle `bundle`; nullptr (logged) when absent.
engine::SpritePtr Sprite(const std::string& bundle, const std::string& name);
// The toast of language text `id`.
void Toast(int id);
// Rewarded video with `label`; `reward` runs only after a payout. Nothing without ads.
void PlayRewarded(std::function<void()> reward, const std::string& label);
// Interstitial with no callback and empty label and scene.
void PlayInsert();
void OpenPanel(const std::string& name, std::vector<std::any> args = {});
void ClosePanel(const std::string& name);
bool IsPanelOpen(const std::string& name);

// Integer IDs of a "#"-separated list; pieces that are not integers are logged and skipped.
std::vector<int32_t> ParseIds(const std::string& text, const char* what);
// Pack `n` (1..3) of `book` counts as collected: its first ID is in `dressItems`.
bool PackCollected(const BookJsonObject& book, int n, const std::vector<int32_t>& dressItems);
// Packs of `book` collected, 0..3: the highest pack whose first ID is in "DressItem".
int CollectedPacks(const BookJsonObject& book, const std::vector<int32_t>& dressItems);
// Gives a dress item away: appended to "DressItem" and, while the dress catalogue is
// built, shown in it without its video lock.
void UnlockDressItem(int32_t id);
// Grants the next pack of `book` (nothing when all three are collected); returns the
// packs collected afterwards. The third pack makes the book obtained ("ShopADSSuit").
int GrantNextPack(const BookJsonObject& book);
// Appends `bookId` to "ShopADSSuit" unless it is there already.
void MarkObtained(int32_t bookId);
// After the target book's pack was collected: the same book counts down again from full,
// or, when it is now obtained, the next book does (none when every book is obtained).
void LoadNextBook(bool targetObtained);
// Makes the next not-obtained book the target with a full countdown (none when every
// book is obtained), as when the air drop grants the target.
void RechooseTarget();
// Collecting the target's next pack (free when ready, or after a video): the toast, the
// pack, the next target and the two book events.
void CollectTargetPack(const BookJsonObject& book);

}  // namespace books
