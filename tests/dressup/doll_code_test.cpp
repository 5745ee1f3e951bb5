// Doll codes: every item and colour survives the trip, and hostile or mistyped codes are
// refused with their reason instead of making some other doll.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/shipped_world.h"
#include "data/DressJsonObject.h"
#include "dressup/DollCode.h"
#include "dressup/RoleTint.h"

namespace {

using dollcode::Rejection;

// A tiny dress table: a body, two hairs, and two items that share a small slot.
class TinyCatalogue {
public:
    TinyCatalogue() {
        Add(101, BigEquipType::Body, 1);
        Add(201, BigEquipType::FrontHair, 2);
        Add(202, BigEquipType::FrontHair, 2);
        Add(901, BigEquipType::Trosers, 9);
        Add(1001, BigEquipType::Skirt, 9);
        Add(1900, BigEquipType(19), 19);  // a row with a category the game does not have
        Add(300000, BigEquipType::Neck, 18);  // an ID that needs a three-byte varint
    }
    // The lookup captures this and returns pointers into rows_, so the TinyCatalogue has to
    // outlive the catalogue it hands out. An unknown ID gives null, and the skin colours 1 to 4
    // are the known ones.
    dollcode::Catalogue Get() const {
        return {[this](int32_t id) -> const DressJsonObject* {
                    auto it = rows_.find(id);
                    return it == rows_.end() ? nullptr : &it->second;
                },
                [](int32_t colour) { return colour >= 1 && colour <= 4; }};
    }

private:
    void Add(int32_t id, BigEquipType type, int16_t slot) {
        DressJsonObject row;
        row.ID = id;
        row.BigEquipTypeID = type;
        // The slot is set apart from the category, which is how Trosers and Skirt can both sit in
        // slot 9 and collide.
        row.SmallEquipType = slot;
        rows_[id] = row;
    }
    std::map<int32_t, DressJsonObject> rows_;
};

// The defaults make a doll that the tiny table accepts once the items include body 101. SaveNameID
// is left alone, since a code does not carry it.
LocalRoleData Doll(std::vector<int32_t> items, std::string hair = "5A3D5C", std::string nick = "Mia", int skin = 2) {
    LocalRoleData d;
    d.BodyColor = skin;
    d.HairColor = std::move(hair);
    d.NickName = std::move(nick);
    d.roleData = std::move(items);
    return d;
}

// Compares the four fields a code carries, the items in their order, and checks that the decoded
// doll has no slot number.
void ExpectSameDoll(const LocalRoleData& want, const LocalRoleData& got) {
    EXPECT_EQ(got.BodyColor, want.BodyColor);
    EXPECT_EQ(got.HairColor, want.HairColor);
    EXPECT_EQ(got.NickName, want.NickName);
    EXPECT_EQ(got.roleData, want.roleData);
    EXPECT_EQ(got.SaveNameID, 0) << "a code never names a slot";
}

// A record with a valid checksum, so the decoder's later checks are what refuses it.
std::string Record(std::vector<uint8_t> bytes) { return dollcode::CodeOfRecord(std::move(bytes)); }

}  // namespace

TEST(DollCode, RoundTripKeepsWhatTheDollWears) {
    TinyCatalogue tiny;
    struct Case {
        const char* what;
        LocalRoleData doll;
    };
    const Case cases[] = {
        {"hair colour with letter digits", Doll({101, 201, 901}, "5A3D5C")},
        {"no hair colour", Doll({101, 202}, "")},
        {"black and white hair", Doll({101, 201}, "000000")},
        {"white hair", Doll({101, 201}, "FFFFFF")},
        {"no nickname", Doll({101}, "ABCDEF", "")},
        {"twelve Chinese letters", Doll({101, 201}, "102030", "小熊小熊小熊小熊小熊小熊")},
        {"twelve emoji", Doll({101}, "102030", "🐻🐻🐻🐻🐻🐻🐻🐻🐻🐻🐻🐻")},
        {"wearing order kept", Doll({901, 201, 101})},
        {"a large item ID", Doll({101, 300000})},
        {"last skin colour", Doll({101}, "", "", 4)},
    };
    // A failed ASSERT in this loop ends the whole test, so the cases after the failing one are not
    // tried. The trace names the case that stopped it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = dollcode::Decode(dollcode::Encode(c.doll), tiny.Get());
        ASSERT_EQ(decoded.rejection, Rejection::None) << dollcode::ReasonName(decoded.rejection);
        ASSERT_TRUE(decoded.doll);
        ExpectSameDoll(c.doll, *decoded.doll);
    }
}

TEST(DollCode, LowerCaseHairColourComesBackAsTheSavedUpperCase) {
    TinyCatalogue tiny;
    // The saved form is six upper-case digits, so the letter case of the input is the one thing
    // that does not survive the trip.
    auto decoded = dollcode::Decode(dollcode::Encode(Doll({101}, "a0b1c2")), tiny.Get());
    ASSERT_TRUE(decoded.doll);
    EXPECT_EQ(decoded.doll->HairColor, "A0B1C2");
}

TEST(DollCode, RefusedCodesSayWhy) {
    TinyCatalogue tiny;
    const std::string good = dollcode::Encode(Doll({101, 201}));
    std::string flipped = good;
    // The new letter is still one a code may contain. The decoder therefore gets past its letter
    // check, and the checksum is what refuses the code.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    std::string newerBytes = good;
    struct Case {
        const char* what;
        std::string code;
        Rejection want;
    };
    // The raw records read as version, flags, skin colour, item count and item IDs; with flag 2
    // set, a name length and the name's bytes follow. {1, 0, 1, 3, 101} promises three items and
    // holds one. A varint byte gives 7 bits, lowest first, so a fifth byte counts in units of
    // 2^28: 0x07 after four 0xFF makes 2^31 - 1, the largest ID accepted, while 0x08 after four
    // 0x80 makes 2^31 and is refused.
    const Case cases[] = {
        {"nothing pasted", "", Rejection::Empty},
        {"only spaces", "  \n\t ", Rejection::Empty},
        {"too long", std::string(dollcode::kMaxCodeLength + 1, 'A'), Rejection::TooLong},
        {"standard base64 letters", good.substr(0, 6) + "+/" + good.substr(8), Rejection::NotACode},
        {"a padding sign", good + "=", Rejection::NotACode},
        {"too short", "AAAA", Rejection::NotACode},
        {"one letter changed", flipped, Rejection::BadChecksum},
        {"cut short", good.substr(0, good.size() - 4), Rejection::BadChecksum},
        {"newer version", Record({2, 0, 1, 1, 101}), Rejection::UnknownVersion},
        {"unknown flag", Record({1, 0x80, 1, 1, 101}), Rejection::Malformed},
        {"count past the end", Record({1, 0, 1, 3, 101}), Rejection::Malformed},
        {"too many items", Record({1, 0, 1, uint8_t(dollcode::kMaxItems + 1)}), Rejection::Malformed},
        {"bytes after the record", Record({1, 0, 1, 1, 101, 0}), Rejection::Malformed},
        {"endless varint", Record({1, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), Rejection::Malformed},
        {"varint over 31 bits", Record({1, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), Rejection::Malformed},
        {"varint of exactly 2^31", Record({1, 0, 1, 1, 0x80, 0x80, 0x80, 0x80, 0x08}), Rejection::Malformed},
        {"the largest ID a varint may hold is read (and is no item)", Record({1, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
         Rejection::UnknownItem},
        {"empty nickname flagged", Record({1, 2, 1, 1, 101, 0}), Rejection::Malformed},
        {"unknown item", dollcode::Encode(Doll({101, 555})), Rejection::UnknownItem},
        {"two items in one slot", dollcode::Encode(Doll({101, 901, 1001})), Rejection::WrongCategory},
        {"two front hairs", dollcode::Encode(Doll({101, 201, 202})), Rejection::WrongCategory},
        {"no body", dollcode::Encode(Doll({201})), Rejection::WrongCategory},
        {"category outside the eighteen", dollcode::Encode(Doll({101, 1900})), Rejection::WrongCategory},
        {"thirteen letters", dollcode::Encode(Doll({101}, "", "abcdefghijklm")), Rejection::NickNameTooLong},
        {"name cut inside a letter", Record({1, 2, 1, 1, 101, 2, 0xE5, 0xB0}), Rejection::NickNameTooLong},
        {"name over the byte limit", Record([] {
             // A UTF-8 letter takes at most four bytes, so a name of kNickNameLimit letters fits
             // in four times that many bytes. One more byte cannot be a name within the limit.
             std::vector<uint8_t> r{1, 2, 1, 1, 101, uint8_t(dollcode::kNickNameLimit * 4 + 1)};
             // The promised bytes are really there, so the refusal comes from the length and not
             // from a record that ends too early.
             r.insert(r.end(), dollcode::kNickNameLimit * 4 + 1, 'a');
             return r;
         }()),
         Rejection::NickNameTooLong},
        {"unknown skin colour", dollcode::Encode(Doll({101}, "", "", 9)), Rejection::UnknownColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each code goes through the full decoder, so a case also pins the order of the checks:
        // the earlier ones must let it pass for the wanted reason to appear.
        auto decoded = dollcode::Decode(c.code, tiny.Get());
        EXPECT_EQ(decoded.rejection, c.want) << dollcode::ReasonName(decoded.rejection);
        // A refusal never comes with a doll, not even a partly read one.
        EXPECT_FALSE(decoded.doll);
        // Each reason tried here has a text to show the player; 0 would mean there is none.
        EXPECT_NE(dollcode::MessageTextId(decoded.rejection), 0);
    }
}

TEST(DollCode, EveryMistypedLetterIsRefused) {
    TinyCatalogue tiny;
    const std::string good = dollcode::Encode(Doll({101, 201, 901}, "5A3D5C", "Mia"));
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // Tries each position with each of the 63 other letters a code may use, one change at a time.
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Going through a std::string leaves out the closing zero of the array, which a loop over
        // kAlphabet itself would try as a letter.
        for (char c : std::string(kAlphabet)) {
            // Putting the same letter back is no typo and would decode normally.
            if (c == good[i]) continue;
            std::string typo = good;
            typo[i] = c;
            auto decoded = dollcode::Decode(typo, tiny.Get());
            // The last letter carries unused bits; a change there either leaves the bytes alone
            // (and then the doll) or is refused.
            if (decoded.doll) {
                ExpectSameDoll(*dollcode::Decode(good, tiny.Get()).doll, *decoded.doll);
                // Only the last position may still decode. A typo accepted anywhere else means
                // that the checksum missed a changed byte.
                EXPECT_EQ(i, good.size() - 1) << "letter " << i << " -> " << c;
            }
        }
    }
}

TEST(DollCode, APasteWithSpacesOrALinkGivesTheCode) {
    TinyCatalogue tiny;
    const std::string code = dollcode::Encode(Doll({101, 201}));
    EXPECT_EQ(dollcode::CodeFromText("  " + code + "\n"), code);
    // The address already ends in a fragment, and LinkOf has to replace it rather than append a
    // second one.
    const std::string link = dollcode::LinkOf("https://example.org/atelier/#old", code);
    EXPECT_EQ(link, "https://example.org/atelier/#doll=" + code);
    EXPECT_EQ(dollcode::CodeFromText(link), code);
    // Whatever follows an ampersand in the fragment does not belong to the code.
    EXPECT_EQ(dollcode::CodeFromText(link + "&from=chat"), code);
    // Decode copes with surrounding blanks itself, so a caller need not run CodeFromText first for
    // those.
    EXPECT_EQ(dollcode::Decode(" " + code + "\r\n", tiny.Get()).rejection, Rejection::None);
}

// The shipped tables: every item of every category travels, worn on a body, and a doll
// wearing one item in each slot fits a chat message.
class ShippedDollCode : public ShippedWorld {};

TEST_F(ShippedDollCode, EveryShippedItemAndColourTravels) {
    auto& common = CommonData::Instance();
    const auto catalogue = dollcode::GameCatalogue();
    // Keyed by small slot, since two items in one slot would make the decoder refuse the full doll
    // built at the end.
    std::map<int, int32_t> onePerSlot;
    int body = 0;
    for (const auto& [id, row] : common.DressTableData()) {
        if (row.BigEquipTypeID == BigEquipType::Body) {
            // The first body met is kept for all the dolls below. Bodies do not go into
            // onePerSlot, because the full doll gets this one separately.
            if (!body) body = id;
            continue;
        }
        // emplace leaves an existing entry alone, so the first item met for a slot wins.
        onePerSlot.emplace(row.SmallEquipType, id);
    }
    // Without a body every doll below would be refused for its category, which would hide the real
    // cause.
    ASSERT_NE(body, 0);
    for (const auto& [id, row] : common.DressTableData()) {
        SCOPED_TRACE(id);
        // A body is tried on its own, because adding it to the first body would put two items in
        // one category.
        LocalRoleData doll = Doll(row.BigEquipTypeID == BigEquipType::Body ? std::vector<int32_t>{id}
                                                                            : std::vector<int32_t>{body, id});
        // The helper's default skin colour need not be in the shipped table, and the decoder
        // refuses a colour the table lacks.
        doll.BodyColor = common.BodyColor.begin()->first;
        auto decoded = dollcode::Decode(dollcode::Encode(doll), catalogue);
        ASSERT_TRUE(decoded.doll) << dollcode::ReasonName(decoded.rejection);
        ExpectSameDoll(doll, *decoded.doll);
    }
    for (const auto& [colourId, colour] : common.BodyColor) {
        SCOPED_TRACE(colourId);
        // One doll tests the entry twice: its ID as the skin colour and its label as the hair
        // colour.
        LocalRoleData doll = Doll({body}, colour.colorLabel, "", colourId);
        auto decoded = dollcode::Decode(dollcode::Encode(doll), catalogue);
        ASSERT_TRUE(decoded.doll) << dollcode::ReasonName(decoded.rejection);
        EXPECT_EQ(decoded.doll->BodyColor, colourId);
        // The label is parsed and written again to get the saved spelling, so its letter case in
        // the table does not matter.
        EXPECT_EQ(decoded.doll->HairColor, roletint::HexOf(*roletint::ParseHex(colour.colorLabel)));
    }
    std::vector<int32_t> full{body};
    for (const auto& [slot, id] : onePerSlot) full.push_back(id);
    // The twelve Chinese letters take 36 bytes in UTF-8. Together with an item in each slot they
    // make a long but ordinary code for the size check below.
    LocalRoleData dressed = Doll(full, "5A3D5C", "小熊小熊小熊小熊小熊小熊", common.BodyColor.begin()->first);
    const std::string code = dollcode::Encode(dressed);
    EXPECT_LE(code.size(), 120u) << code;
    auto decoded = dollcode::Decode(code, catalogue);
    ASSERT_TRUE(decoded.doll) << dollcode::ReasonName(decoded.rejection);
    ExpectSameDoll(dressed, *decoded.doll);
}
