// The rate prompt: stars, the toast for low ratings, the store round trip and the award.
#include "SceneWorld.h"

#include "core/RatePanel.h"
#include "engine/scene/Graphic.h"

#include <cmath>

namespace {

const std::string kPrompt = "CanvasRoot/CanvasEffect/RatePanel";
const std::string kAward = "CanvasRoot/CanvasTips/RateAwardPanel";
const std::string kToastText = "CanvasRoot/CanvasTips/Toast/Text";
const std::string kStore = "market://details?id=com.kelvo.atelier";

class RateFlow : public SceneWorld {
protected:
    void OpenPrompt() {
        StartGame();
        ASSERT_NE(PanelController::Instance().OpenByName("RatePanel"), nullptr);
        // These three frames let the panel set itself up. The breathing test counts them as time
        // already passed, so a change here must be made there too.
        Frames(3);
        ASSERT_TRUE(Visible(kPrompt + "/Google/Google"));
    }
    int LitStars() {
        // Adds up the enabled flags of the five star images, each counting as 0 or 1.
        int lit = 0;
        for (int k = 1; k <= 5; ++k)
            lit += Find(kPrompt + "/Google/Google/Grid/" + std::to_string(k) + "/Image")->GetComponent<engine::Image>()->enabled;
        return lit;
    }
    std::vector<int32_t> Suits() { return CommonData::Instance().GameData().GetDressSuit(); }
    // The app goes to the background for `seconds` and comes back.
    void Away(float seconds) {
        // The world keeps stepping while unfocused, so the time away passes in game frames. The
        // three frames after the return give the game time to open the award.
        world->SetFocus(false);
        Wait(seconds);
        world->SetFocus(true);
        Frames(3);
    }
};

struct StarCase {
    int star;
    bool toStore;
};

class RateStars : public RateFlow, public ::testing::WithParamInterface<StarCase> {};

TEST_P(RateStars, LightsTheStarsThenClosesHalfASecondLaterTowardsStoreOrToast) {
    OpenPrompt();
    ASSERT_TRUE(Tap(kPrompt + "/Google/Google/Grid/" + std::to_string(GetParam().star)));
    EXPECT_EQ(LitStars(), GetParam().star);
    // The tap alone opens nothing; the store page comes only when the prompt closes.
    EXPECT_TRUE(opener->opened.empty());
    Wait(0.3f);
    EXPECT_NE(Find(kPrompt), nullptr) << "still up within the half second";

    // The two waits bracket the half second: after 0.3 s the prompt must still exist, after 0.6 s
    // it must be gone.
    Wait(0.3f);
    EXPECT_EQ(Find(kPrompt), nullptr);
    // This flag is what the return to the app acts on: set for a store visit, and cleared again
    // once the award has opened.
    EXPECT_EQ(GameLanuch::instance->isToStore, GetParam().toStore);
    if (GetParam().toStore) {
        EXPECT_EQ(opener->opened, std::vector<std::string>{kStore});
        EXPECT_FALSE(Visible(kToastText));
    } else {
        EXPECT_TRUE(opener->opened.empty());
        Frames(2);
        ASSERT_TRUE(Visible(kToastText));
        EXPECT_EQ(Find(kToastText)->GetComponent<engine::Text>()->text, "Thank you for your rating!");
    }
    EXPECT_TRUE(Suits().empty()) << "nothing is granted by the prompt itself";
}

// 3 and 4 stand on either side of the boundary: up to three stars lead to the toast, four and five
// to the store.
INSTANTIATE_TEST_SUITE_P(Stars, RateStars,
                         ::testing::Values(StarCase{1, false}, StarCase{3, false}, StarCase{4, true},
                                           StarCase{5, true}),
                         [](const auto& info) { return "Star" + std::to_string(info.param.star); });

TEST_F(RateFlow, ReturnFromTheStoreOpensTheAwardOnceAndGrantsTheSuit) {
    OpenPrompt();
    ASSERT_TRUE(Tap(kPrompt + "/Google/Google/Grid/5"));
    // Long enough for the prompt to close and send the player to the store, so that the focus loss
    // which follows counts as the store visit.
    Wait(0.6f);
    Away(10.f);
    ASSERT_TRUE(Visible(kAward + "/YesButton"));
    EXPECT_EQ(Find(kAward + "/YesButton/Text")->GetComponent<engine::Text>()->text, "Claim");
    // The suit is already there before the button is pressed, so pressing Claim later must not add
    // a second one.
    EXPECT_EQ(Suits(), std::vector<int32_t>{1}) << "the Raterewards suit, granted on opening";
    EXPECT_FALSE(GameLanuch::instance->isToStore);

    ASSERT_TRUE(Tap(kAward + "/YesButton"));
    Frames(2);
    EXPECT_EQ(Find(kAward), nullptr);
    // A second trip to the background without a new rating: the flag is down by now, so neither a
    // window nor another suit may appear.
    Away(5.f);
    EXPECT_EQ(Find(kAward), nullptr) << "one award per store visit";
    EXPECT_EQ(Suits(), std::vector<int32_t>{1});
}

TEST_F(RateFlow, SecondStarWhileClosingChangesNothing) {
    OpenPrompt();
    ASSERT_TRUE(Tap(kPrompt + "/Google/Google/Grid/5"));
    // The prompt is still up in its half second, so this tap does land. It must neither turn the
    // outcome into the low-rating toast nor start a second closing.
    ASSERT_TRUE(Tap(kPrompt + "/Google/Google/Grid/2"));
    Wait(0.6f);
    EXPECT_EQ(opener->opened, std::vector<std::string>{kStore}) << "the store page opens once";
    EXPECT_FALSE(Visible(kToastText));
}

TEST_F(RateFlow, ClosingThePromptGrantsNothing) {
    OpenPrompt();
    ASSERT_TRUE(Tap(kPrompt + "/Google/Google/Close"));
    Frames(2);
    EXPECT_EQ(Find(kPrompt), nullptr);
    // Closing by the button counts as no store visit, so coming back from the background must not
    // open the award.
    Away(5.f);
    EXPECT_EQ(Find(kAward), nullptr);
    EXPECT_TRUE(Suits().empty());
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(RateFlow, AwardWithABrokenSuitParameterGrantsNothingButStillOpens) {
    // "1x" is the telling case: a parser that stops at the first bad character would read 1 and
    // grant that suit, so the parameter has to be refused as a whole.
    for (const char* param : {"x1", "1x", ""}) {
        StartGame();
        // Changed after the start and before the panel opens, because the parameter is used at the
        // moment of opening.
        CommonData::Instance().GlobalTable["Raterewards"].param1 = param;
        ASSERT_NE(PanelController::Instance().OpenByName("RateAwardPanel"), nullptr);
        Frames(3);
        EXPECT_TRUE(Visible(kAward + "/YesButton")) << param;
        EXPECT_TRUE(Suits().empty()) << param;
        // Each round needs a fresh game, so this repeats the order of `TearDown` and then the
        // set-up of prefs and language. The data directory stays the same for all rounds.
        ResetAll();
        world.reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
        LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
    }
}

TEST_F(RateFlow, PromptAndAwardShowTheirTexts) {
    OpenPrompt();
    EXPECT_EQ(Find(kPrompt + "/Google/Google/des1")->GetComponent<engine::Text>()->text,
              "Enjoying Atelier? Give us five stars!");
    // Opened by name over the prompt that is still up, without a store visit.
    ASSERT_NE(PanelController::Instance().OpenByName("RateAwardPanel"), nullptr);
    Frames(3);
    EXPECT_EQ(Find(kAward + "/Window/Title")->GetComponent<engine::Text>()->text, "Surprise Gift!");
}

TEST_F(RateFlow, EachDecorationBreathesToItsOwnScaleAndBack) {
    OpenPrompt();
    struct Breath {
        int cloth;
        float scale, seconds;
    };
    // For each decoration, the scale it grows to and the seconds it takes; the way back takes as
    // long. Decoration 1 reaches 1.25 at 3 s and is back at 1 at 6 s.
    const Breath breaths[] = {{1, 1.25f, 3}, {2, 1.35f, 4}, {3, 1.2f, 5}, {4, 1.4f, 4}, {5, 1.35f, 3}};
    auto scaleOf = [&](int k) { return Find(kPrompt + "/Google/cloth/" + std::to_string(k))->rect().localScale.x; };
    // Sampled where each one turns: out at its own time, back at rest at twice that.
    float now = 3.f / 60.f;  // the frames since the prompt set itself up
    for (float at : {3.f, 4.f, 5.f, 6.f, 8.f, 10.f}) {
        // Waits only for the difference to the last sample: the first wait is 3 - 0.05 = 2.95 s,
        // or 177 frames.
        Wait(at - now);
        now = at;
        for (const Breath& b : breaths) {
            // Zero means that this decoration does not turn at this moment and is skipped. At 4 s,
            // for example, only 2 and 4 are checked, at their peaks.
            float expected = std::fabs(at - b.seconds) < 0.01f ? b.scale : std::fabs(at - 2 * b.seconds) < 0.01f ? 1.f : 0;
            if (expected != 0) {
                EXPECT_NEAR(scaleOf(b.cloth), expected, 0.02f) << b.cloth << " at " << at;
            }
        }
    }
}

// An idle prompt costs little: a decoration's scale moves on only when its edges move by a
// whole pixel, so most frames leave every decoration as it was and draw nothing new.
TEST_F(RateFlow, DecorationsBreatheInWholePixelSteps) {
    OpenPrompt();
    auto cloth = [&](int k) { return Find(kPrompt + "/Google/cloth/" + std::to_string(k)); };
    // Indexed by decoration number, so slot 0 stays unused.
    float last[6] = {};
    for (int k = 1; k <= 5; ++k) last[k] = cloth(k)->rect().localScale.x;
    const int frames = 240;
    int changed = 0;
    for (int f = 0; f < frames; ++f) {
        Frames(1);
        bool any = false;
        for (int k = 1; k <= 5; ++k) {
            const float now = cloth(k)->rect().localScale.x;
            // An exact comparison is right here: a scale that was left alone keeps the very same
            // value.
            if (now == last[k]) continue;
            any = true;
            // Both edges move by about a pixel at least: the width by two.
            const float across = cloth(k)->ScreenRect().w / now;
            EXPECT_GE(std::fabs(now - last[k]) * across, 1.9f) << "cloth " << k << " moved by part of a pixel";
            last[k] = now;
        }
        // Counts frames and not decorations: several that move in the same frame add one.
        changed += any;
    }
    EXPECT_GT(changed, 0) << "the decorations stand still";
    EXPECT_LT(changed, frames / 2) << "they change " << changed << " frames of " << frames;
}

}  // namespace
