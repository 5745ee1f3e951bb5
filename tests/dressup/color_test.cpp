// Colour texts and rounding, the countdown text, and the colour mixer.
#include "dress_fixture.h"
#include "dressup/BookTimeText.h"
#include "dressup/CustomColor.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Slider.h"
#include "support/scene_input.h"

namespace {

// 0.5 * 255 is 127.5, which becomes 128 both ways: rounded up for the shown number, and rounded to
// the even neighbour for the saved text, where 128 is hex 80.
TEST(RoleTintText, ChannelsShowRoundedUpAndSaveRoundedHalfToEven) {
    struct Case { float value; int shown; const char* saved; };
    const Case cases[] = {{0.5f, 128, "80"}, {1.f, 255, "FF"}, {0.f, 0, "00"}, {0.2f, 51, "33"}};
    for (const auto& c : cases) {
        EXPECT_EQ(roletint::ChannelText(c.value), c.shown) << c.value;
        // Only the red channel varies, so the first two digits are enough.
        EXPECT_EQ(roletint::HexOf({c.value, 0, 0, 1}).substr(0, 2), c.saved) << c.value;
    }
    EXPECT_EQ(roletint::HexOf({0.5f, 1.f, 0.f, 1}), "80FF00");
}

TEST(RoleTintText, ParsesSixDigitTextsAndFallsBackToWhite) {
    EXPECT_EQ(roletint::ParseHex("ff8000"), (engine::Color::Bytes(255, 128, 0)));
    // Saved colours are written in upper case.
    EXPECT_EQ(roletint::ParseHex("5A3D5C"), (engine::Color::Bytes(0x5A, 0x3D, 0x5C)));
    // Eight digits are accepted as well; the last pair fills the fourth byte.
    EXPECT_EQ(roletint::ParseHex("FAB0C9E8"), (engine::Color::Bytes(0xFA, 0xB0, 0xC9, 0xE8)));
    // Refused are no digits, five digits, a letter past F and a leading hash sign. ParseHex then
    // yields nothing, while TintOf still gives a usable colour.
    for (const char* bad : {"", "12345", "GG0000", "#ff0000"}) {
        EXPECT_FALSE(roletint::ParseHex(bad)) << bad;
        EXPECT_EQ(roletint::TintOf(bad), engine::Color::White()) << bad;
    }
}

TEST(BookCountdown, MinutesAndSecondsPaddedToTwoDigits) {
    struct Case { float seconds; const char* text; };
    // 605.4 s is 10 * 60 + 5 with the fraction dropped. 6000 s is 100 minutes: there is no hour
    // part, and two digits are a minimum width.
    for (const auto& c : {Case{605.4f, "10:05"}, Case{59.f, "00:59"}, Case{0.f, "00:00"}, Case{6000.f, "100:00"}}) {
        EXPECT_EQ(dressup::BookTimeText(c.seconds), c.text) << c.seconds;
    }
}

class MixerTest : public DressFixture {
protected:
    void SetUp() override {
        // Must come first, because world_ and stage_ are used right after it.
        DressFixture::SetUp();
        auto view = world_->templates().Instantiate("Panel/DressPanel", stage_.get());
        ASSERT_TRUE(view);
        mixer_ = view->Find("UI/CustomColor")->AddComponent<CustomColor>();
    }
    CustomColor* mixer_ = nullptr;
};

TEST_F(MixerTest, SlidersShowTheChannelAndYesSavesUpperCaseHex) {
    role_->SetHairColorID("ff0000");
    mixer_->Open();
    EXPECT_EQ(mixer_->textR->text, "255");
    EXPECT_EQ(mixer_->textG->text, "0");
    // 0.5 shows as 128 and saves as 80, so red FF, green 80 and blue 00 give the FF8000 expected
    // below.
    mixer_->ColorG->SetValue(0.5f);
    EXPECT_EQ(mixer_->textG->text, "128");
    mixer_->Save();
    EXPECT_EQ(role_->HairColorID(), "FF8000");
    EXPECT_EQ(mixer_->canvasGroup->alpha, 0.f);
}

TEST_F(MixerTest, NoKeepsTheColourAndTheNextOpeningStartsFromTheCharacter) {
    role_->SetHairColorID("00FF00");
    mixer_->Open();
    // Moved but never saved. The next Open has to read the character again, whose 00FF00 has no
    // red, instead of keeping this position.
    mixer_->ColorR->SetValue(1.f);
    mixer_->Close();
    EXPECT_EQ(role_->HairColorID(), "00FF00");
    mixer_->Open();
    EXPECT_EQ(mixer_->textR->text, "0");
    EXPECT_FLOAT_EQ(mixer_->ColorR->Value(), 0.f);
}

TEST_F(MixerTest, PreviewShowsOnlyTheWornHair) {
    DressItemMgr::Instance().CreateByData(Item(302));  // back hair only
    mixer_->Open();
    EXPECT_TRUE(GroupHidden(&mixer_->front->GetNode()));
    EXPECT_TRUE(GroupShown(&mixer_->back->GetNode()));
    // The sprite carries the ID of the worn item as its name.
    EXPECT_EQ(mixer_->back->SpriteName(), "302");
    // Each slider moves the preview on its own.
    mixer_->ColorR->SetValue(0.25f);
    EXPECT_FLOAT_EQ(mixer_->back->color.r, 0.25f);
    mixer_->ColorG->SetValue(0.75f);
    EXPECT_FLOAT_EQ(mixer_->back->color.g, 0.75f);
    mixer_->ColorB->SetValue(0.f);
    EXPECT_EQ(mixer_->back->color.b, 0.f);
    EXPECT_EQ(mixer_->backlight->color, engine::Color::White()) << "lights are never tinted";
}

}  // namespace
