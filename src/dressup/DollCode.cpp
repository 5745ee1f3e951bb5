/*
 * Turns a doll's look into a short text code that can travel in a link, and back. Encode packs the
 * fields into bytes, and CodeOfRecord appends the checksum and writes the result as URL-friendly
 * base64. Decode undoes this in layers: text form, checksum, version, field layout, and last the
 * game's own tables, which are consulted only once the whole record has been read. The first
 * failing layer decides the Rejection, which MessageTextId and ReasonName turn into a text ID and
 * a short name. LinkOf and CodeFromText put the code into a link and take it out again.
 */
#include "dressup/DollCode.h"

#include <algorithm>
#include <array>
#include <set>

#include <zlib.h>

#include "data/CommonData.h"
#include "data/DressJsonObject.h"
#include "dressup/RoleTint.h"
#include "engine/base/Utf8.h"

namespace dollcode {

// Record layout (before base64): version, flags, skin colour, [hair R G B], item count, the
// item IDs as LEB128 varints in wearing order, [nickname length, nickname bytes], CRC-32 of
// everything before it (big-endian).
namespace {

// Each flag announces an optional field. A new one has to join kKnownFlags and be read by Decode
// at the same place where Encode writes it, or the fields after it shift.
constexpr uint8_t kHasHair = 1;
constexpr uint8_t kHasNickName = 2;
constexpr uint8_t kKnownFlags = kHasHair | kHasNickName;
constexpr std::size_t kChecksumBytes = 4;
// A nickname of twelve four-byte letters.
constexpr std::size_t kMaxNickNameBytes = kNickNameLimit * 4;

// Position in this string is the sextet's value, so it has to agree with SextetOf. The last two
// characters are "-" and "_" because "+" and "/" can have a meaning of their own in links.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Collects bytes in `bits` and emits a character for every six bits; `count` is how many bits
// still wait. Bits already written stay above them and are masked away or shifted out. The byte
// 0x01 gives 0 ("A"), then its last two bits padded to 16 ("Q"), so the text is "AQ". No "="
// padding is added.
std::string ToBase64Url(const std::vector<uint8_t>& bytes) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t b : bytes) {
        bits = (bits << 8) | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 0x3F];
        }
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
    return out;
}

// Nothing when a character is outside the alphabet or the length cannot come from whole
// bytes (a lone trailing character, or unused bits that are not zero).
std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = SextetOf(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t((bits >> count) & 0xFF));
        }
    }
    // The encoder fills the last character with zero bits, so anything else there is not its
    // output: "AQ" is the byte 0x01, while "AR" would give the same byte and is refused. This
    // keeps one spelling per record.
    if (count > 0 && (bits & ((1u << count) - 1)) != 0) return std::nullopt;
    return out;
}

uint32_t Crc(const uint8_t* data, std::size_t size) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), data, uInt(size)));
}

// Writes seven bits at a time, lowest first, with the top bit set on all bytes but the last. 300
// becomes 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(uint8_t(value | 0x80));
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

// Reads the record front to back; every read is bounded by the record's size.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
    bool Byte(uint8_t& out) {
        if (pos_ >= end_) return false;
        out = bytes_[pos_++];
        return true;
    }
    // An item ID fits 31 bits; longer varints are damage.
    bool Varint(uint32_t& out) {
        out = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            out |= uint32_t(b & 0x7F) << shift;
            // The fifth byte starts at bit 28, so only its low three bits fit into 31. 0xFF 0xFF
            // 0xFF 0xFF 0x07 is the largest value accepted, 2147483647, and the later cast to
            // int32_t cannot turn negative.
            if (!(b & 0x80)) return shift < 28 || b < 0x08;
        }
        return false;
    }
    bool Bytes(std::size_t n, std::string& out) {
        // pos_ never passes end_, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (end_ - pos_ < n) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data()) + pos_, n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == end_; }

private:
    const std::vector<uint8_t>& bytes_;
    std::size_t end_;
    std::size_t pos_ = 0;
};

std::string_view Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

DecodeResult Refuse(Rejection why) { return DecodeResult{std::nullopt, why}; }

// True when `text` is whole UTF-8 (no stray or cut bytes) of at most kNickNameLimit letters.
bool NickNameFits(const std::string& text) {
    std::u32string letters = engine::DecodeUtf8(text);
    return letters.size() <= kNickNameLimit && engine::EncodeUtf8(letters) == text;
}

}  // namespace

std::string Encode(const LocalRoleData& doll) {
    std::vector<uint8_t> out;
    out.push_back(kVersion);
    // A hair colour that does not parse is left out of the record; Decode then returns an empty
    // HairColor.
    auto hair = roletint::ParseHex(doll.HairColor);
    std::string nick = doll.NickName.substr(0, std::min(doll.NickName.size(), kMaxNickNameBytes));
    uint8_t flags = 0;
    if (hair) flags |= kHasHair;
    if (!nick.empty()) flags |= kHasNickName;
    out.push_back(flags);
    // Skin takes a single byte, so values outside it are clamped: 300 is stored as 255.
    out.push_back(uint8_t(std::clamp(doll.BodyColor, 0, 255)));
    if (hair) {
        for (float channel : {hair->r, hair->g, hair->b}) out.push_back(uint8_t(roletint::ChannelByte(channel)));
    }
    std::vector<int32_t> items;
    // Negative IDs are skipped because as unsigned numbers they need 32 bits, which Decode
    // refuses. The size limit drops the items at the end of the wearing order; the count is
    // written as one byte, so kMaxItems must stay within 255.
    for (int32_t id : doll.roleData)
        if (id >= 0 && items.size() < kMaxItems) items.push_back(id);
    out.push_back(uint8_t(items.size()));
    for (int32_t id : items) PutVarint(out, uint32_t(id));
    if (!nick.empty()) {
        out.push_back(uint8_t(nick.size()));
        out.insert(out.end(), nick.begin(), nick.end());
    }
    return CodeOfRecord(std::move(out));
}

// The checksum is taken before its own bytes are appended, highest byte first: 0x12345678 is
// stored as 12 34 56 78. Decode folds the bytes back in the same order.
std::string CodeOfRecord(std::vector<uint8_t> record) {
    const uint32_t crc = Crc(record.data(), record.size());
    for (int shift = 24; shift >= 0; shift -= 8) record.push_back(uint8_t(crc >> shift));
    return ToBase64Url(record);
}

DecodeResult Decode(std::string_view code, const Catalogue& catalogue) {
    code = Trimmed(code);
    if (code.empty()) return Refuse(Rejection::Empty);
    // Checked before decoding, so the work and memory spent on pasted text stay bounded.
    if (code.size() > kMaxCodeLength) return Refuse(Rejection::TooLong);
    auto bytes = FromBase64Url(code);
    // Version, flags, skin, item count and the checksum at the least.
    if (!bytes || bytes->size() < 4 + kChecksumBytes) return Refuse(Rejection::NotACode);
    // Every version keeps the checksum last, so a typo is told as one, not as a newer game.
    const std::size_t body = bytes->size() - kChecksumBytes;
    uint32_t stored = 0;
    for (std::size_t i = body; i < bytes->size(); ++i) stored = (stored << 8) | (*bytes)[i];
    if (stored != Crc(bytes->data(), body)) return Refuse(Rejection::BadChecksum);
    if ((*bytes)[0] != kVersion) return Refuse(Rejection::UnknownVersion);

    // The reader stops where the checksum starts, so a field that runs too long fails instead of
    // taking checksum bytes as data. The version is read again only to step past it.
    Reader in(*bytes, body);
    uint8_t version = 0, flags = 0, skin = 0, count = 0;
    if (!in.Byte(version) || !in.Byte(flags) || !in.Byte(skin)) return Refuse(Rejection::Malformed);
    // An unknown flag may stand for a field of unknown length, so nothing after it could be placed
    // reliably.
    if (flags & ~kKnownFlags) return Refuse(Rejection::Malformed);
    LocalRoleData doll;
    doll.BodyColor = skin;
    if (flags & kHasHair) {
        std::array<uint8_t, 3> rgb{};
        for (auto& c : rgb)
            if (!in.Byte(c)) return Refuse(Rejection::Malformed);
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (uint8_t c : rgb) {
            doll.HairColor += kHex[c >> 4];
            doll.HairColor += kHex[c & 0xF];
        }
    }
    if (!in.Byte(count) || count > kMaxItems) return Refuse(Rejection::Malformed);
    for (int i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!in.Varint(id)) return Refuse(Rejection::Malformed);
        doll.roleData.push_back(int32_t(id));
    }
    if (flags & kHasNickName) {
        uint8_t length = 0;
        // Encode sets the flag only for a nickname that is not empty, so a zero length is not a
        // valid record.
        if (!in.Byte(length) || length == 0) return Refuse(Rejection::Malformed);
        if (length > kMaxNickNameBytes) return Refuse(Rejection::NickNameTooLong);
        if (!in.Bytes(length, doll.NickName)) return Refuse(Rejection::Malformed);
    }
    // Leftover bytes mean that the counts and the content disagree, even though the checksum
    // matched.
    if (!in.AtEnd()) return Refuse(Rejection::Malformed);

    // Checked against this game's tables: a code from another version may name items it lacks.
    std::set<int> slots;
    bool hasBody = false;
    for (int32_t id : doll.roleData) {
        // Without a lookup function every item counts as unknown; a missing colour check below
        // refuses in the same way.
        const DressJsonObject* row = catalogue.item ? catalogue.item(id) : nullptr;
        if (!row) return Refuse(Rejection::UnknownItem);
        const int category = int(row->BigEquipTypeID);
        if (category < 1 || category > 18) return Refuse(Rejection::WrongCategory);
        // insert reports false when the slot is already taken, so two items for one slot are
        // refused rather than the later one replacing the earlier.
        if (!slots.insert(row->SmallEquipType).second) return Refuse(Rejection::WrongCategory);
        if (row->BigEquipTypeID == BigEquipType::Body) hasBody = true;
    }
    // This also refuses an empty item list, which passes the loop untouched.
    if (!hasBody) return Refuse(Rejection::WrongCategory);
    if (!catalogue.hasBodyColour || !catalogue.hasBodyColour(doll.BodyColor)) return Refuse(Rejection::UnknownColour);
    if (!NickNameFits(doll.NickName)) return Refuse(Rejection::NickNameTooLong);
    return DecodeResult{std::move(doll), Rejection::None};
}

// The lookups go to CommonData at each call and hold no table themselves. Decode takes them as a
// parameter, so it can be run against other tables.
Catalogue GameCatalogue() {
    return Catalogue{
        [](int32_t id) { return CommonData::Instance().DressTableData().find(id); },
        [](int32_t id) { return CommonData::Instance().BodyColor.find(id) != nullptr; },
    };
}

// Several reasons share one text for the player; ReasonName keeps them apart. Neither switch has a
// default, so a compiler can warn about a reason that was added but not handled; the return after
// it covers values outside the enumeration.
int MessageTextId(Rejection rejection) {
    switch (rejection) {
    case Rejection::None: return 0;
    case Rejection::Empty: return 14010;
    case Rejection::TooLong:
    case Rejection::NotACode:
    case Rejection::BadChecksum:
    case Rejection::Malformed: return 14011;
    case Rejection::UnknownVersion: return 14012;
    case Rejection::UnknownItem:
    case Rejection::UnknownColour: return 14013;
    case Rejection::WrongCategory: return 14014;
    case Rejection::NickNameTooLong: return 14015;
    }
    return 14011;
}

const char* ReasonName(Rejection rejection) {
    switch (rejection) {
    case Rejection::None: return "ok";
    case Rejection::Empty: return "empty";
    case Rejection::TooLong: return "too_long";
    case Rejection::NotACode: return "not_a_code";
    case Rejection::UnknownVersion: return "unknown_version";
    case Rejection::BadChecksum: return "bad_checksum";
    case Rejection::Malformed: return "malformed";
    case Rejection::UnknownItem: return "unknown_item";
    case Rejection::WrongCategory: return "wrong_category";
    case Rejection::NickNameTooLong: return "nickname_too_long";
    case Rejection::UnknownColour: return "unknown_colour";
    }
    return "malformed";
}

// An existing fragment is replaced, not extended: "page#old" with code "AQ" gives "page#doll=AQ".
// Without a "#", find returns npos and substr keeps the whole address. Browsers do not send the
// fragment to the server.
std::string LinkOf(std::string_view pageAddress, std::string_view code) {
    std::string link(pageAddress.substr(0, pageAddress.find('#')));
    return link + "#doll=" + std::string(code);
}

// Accepts a whole link or a bare code: "page#doll=AQ&x=1" gives "AQ", while text without the
// marker comes back trimmed but otherwise unchanged. Nothing is validated here; that is left to
// Decode.
std::string CodeFromText(std::string_view text) {
    text = Trimmed(text);
    constexpr std::string_view kMarker = "#doll=";
    if (auto at = text.find(kMarker); at != std::string_view::npos) {
        text.remove_prefix(at + kMarker.size());
        // A link may carry more fragment parameters after the code.
        text = text.substr(0, text.find('&'));
    }
    return std::string(text);
}

}  // namespace dollcode
