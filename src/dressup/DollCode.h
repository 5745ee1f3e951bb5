#pragma once
// A saved doll as a short text a player can send in a chat message, and back. The text is
// URL-safe base64 of a small binary record with a CRC-32, so a typo or an edited code is
// refused instead of making a different doll. A code carries only what the doll wears; it
// never unlocks anything.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/LocalData.h"

struct DressJsonObject;

namespace dollcode {

// Format version written by Encode; Decode refuses any other.
constexpr uint8_t kVersion = 1;
// Longest code Decode reads (a full doll with a twelve-letter emoji name is about 120).
constexpr std::size_t kMaxCodeLength = 200;
// The doll's nickname field takes this many letters (code points).
constexpr std::size_t kNickNameLimit = 12;
// Most worn items a code may list: one per small slot of the dress table at the most.
constexpr std::size_t kMaxItems = 32;

// Why a code was refused.
enum class Rejection {
    None,
    Empty,            // nothing pasted
    TooLong,          // over kMaxCodeLength
    NotACode,         // characters outside the URL-safe alphabet, or too short
    UnknownVersion,   // made by a newer game
    BadChecksum,      // mistyped, cut or edited
    Malformed,        // the checksum holds but the record does not parse
    UnknownItem,      // an item this game does not have
    WrongCategory,    // two items in one slot, or a doll without its body
    NickNameTooLong,  // over kNickNameLimit letters, or not UTF-8
    UnknownColour,    // a skin colour this game does not have
};

// The doll a code describes, as the fields of a saved character (slot 0: not saved yet).
struct DecodeResult {
    std::optional<LocalRoleData> doll;
    Rejection rejection = Rejection::None;
};

// What Decode checks a code against: the dress table row of an item ID, and whether a skin
// colour ID exists. Both answer for the running game's own tables.
struct Catalogue {
    std::function<const DressJsonObject*(int32_t)> item;
    std::function<bool(int32_t)> hasBodyColour;
};

// The code of `doll` (its slot is not part of it). Items that do not fit the format
// (negative IDs) are left out; Decode would refuse them anyway.
std::string Encode(const LocalRoleData& doll);
// The code of a raw record: its checksum appended, then base64. Encode's last step, open for
// tests and the fuzz corpus, which need codes that pass the checksum but hold anything.
std::string CodeOfRecord(std::vector<uint8_t> record);
// The doll of `code`, or the reason it is refused. Spaces and line breaks around the code
// (a paste) are ignored; nothing else is forgiven.
DecodeResult Decode(std::string_view code, const Catalogue& catalogue);
// The catalogue of the running game (CommonData's dress and colour tables).
Catalogue GameCatalogue();

// Language-table text ID of the message that tells the player why a code was refused.
int MessageTextId(Rejection rejection);
// A short English name of the reason, for logs and analytics ("bad_checksum").
const char* ReasonName(Rejection rejection);

// The link form of a code: `pageAddress` + "#doll=" + code. The fragment never reaches a
// server, so a shared link does not tell anyone which doll it holds.
std::string LinkOf(std::string_view pageAddress, std::string_view code);
// The code inside a pasted text: a bare code, or a link holding "#doll=CODE". Empty when
// there is none.
std::string CodeFromText(std::string_view text);

}  // namespace dollcode
