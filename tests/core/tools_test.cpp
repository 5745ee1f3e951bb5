// Tools: the looped-tween timer, underlined links, the store page, sharing and scanning.
#include "support/test_world.h"

#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "platform/BuildConfig.h"
#include "platform/desktop/DesktopDeviceServices.h"

namespace {

// The base SetUp rebuilds the singletons before the world is made. No main scene is built, so a
// test that needs nodes creates them itself.
class ToolsTest : public StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        MakeWorld();
    }
};

TEST_F(ToolsTest, RepeatIntervalCallsActionEachLoopAndEndActionAfterTheLast) {
    struct Case {
        int repeat;
        float seconds;
        int actions;
        int ends;
    };
    // 1: once, then the end; -1: without end, and the end after every loop.
    for (Case c : {Case{1, 5.5f, 1, 1}, Case{-1, 3.5f, 3, 3}, Case{3, 10.f, 3, 1}}) {
        SCOPED_TRACE(c.repeat);
        int actions = 0, ends = 0;
        std::vector<int> order;
        // A loop lasts one second. By 3.5 s the endless timer has finished three loops and called
        // the end three times; the timer with repeat 3 also acts three times but ends once,
        // however long the wait goes on.
        auto t = Tools::Instance().RepeatInterval(
            c.repeat, 1.f, [&] { ++actions, order.push_back(0); }, [&] { ++ends, order.push_back(1); });
        // 0.9 s is 54 frames, just short of the first loop's end, so a timer that acted at the
        // start of a loop would fail here.
        Wait(0.9f);
        EXPECT_EQ(actions, 0);
        Wait(c.seconds - 0.9f);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(ends, c.ends);
        // A failed EXPECT does not stop the test, and back() on an empty vector is undefined.
        if (!order.empty()) {
            EXPECT_EQ(order.back(), 1);  // the end follows the action
        }
        // The callbacks hold references to this iteration's locals, so the endless timer has to
        // stop before they go out of scope.
        t->Kill();
    }
}

TEST_F(ToolsTest, KilledTimerStopsCalling) {
    int actions = 0;
    auto t = Tools::Instance().RepeatInterval(-1, 0.5f, [&] { ++actions; });
    // Loops end at 0.5 s and 1.0 s, which gives two actions; without the kill the next two seconds
    // would add four more.
    Wait(1.1f);
    t->Kill();
    Wait(2.f);
    EXPECT_EQ(actions, 2);
}

TEST_F(ToolsTest, UnderlineCountRoundsHalvesToEven) {
    struct Case {
        float width;
        int count;
    };
    // 75 / 10 is 7.5 and goes up to 8, while 65 / 10 is 6.5 and goes down to 6; adding 0.5 and
    // truncating would give 7 there.
    for (Case c : {Case{75, 8}, Case{65, 6}, Case{64, 6}, Case{66, 7}, Case{10, 1}, Case{0, 0}}) {
        EXPECT_EQ(Tools::UnderlineCount(c.width, 10), c.count) << c.width;
    }
}

TEST_F(ToolsTest, CreateLinkUnderlinesAndMakesTheTextClickable) {
    engine::NodePtr canvas = world->CreateNode("Screen");
    engine::NodePtr node = canvas->CreateChild("Policy");
    node->SetSize({600, 60});
    auto* text = node->AddComponent<engine::Text>();
    text->text = "________";  // as wide as eight underscores
    int clicks = 0;
    Tools::Instance().CreateLink(text, [&] { ++clicks; });
    engine::Node* line = node->Find("Underline");
    ASSERT_NE(line, nullptr);
    auto* copy = line->GetComponent<engine::Text>();
    EXPECT_EQ(copy->text, "________");
    // The copy lies over the text, so as a raycast target it could take the taps meant for the
    // link.
    EXPECT_FALSE(copy->raycastTarget);
    EXPECT_NEAR(line->Size().y, 45.f, 1e-3);  // the parent's height less 15
    // Stretched over the parent with its top edge 15 units lower: the bottoms meet.
    engine::Rect outer = node->ScreenRect(), inner = line->ScreenRect();
    // Screen y grows downwards: 15 + 45 = 60, the parent's full height.
    EXPECT_NEAR(inner.y, outer.y + 15, 1e-3);
    EXPECT_NEAR(inner.y + inner.h, outer.y + outer.h, 1e-3);
    EXPECT_NEAR(inner.x, outer.x, 1e-3);
    EXPECT_NEAR(inner.w, outer.w, 1e-3);
    auto* button = node->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(clicks, 1);
    Tools::Instance().CreateLink(nullptr, {});  // a missing text is ignored
}

TEST_F(ToolsTest, StorePageShareAndScanGoThroughThePlatform) {
    auto opener = std::make_shared<platform::FakeUrlOpener>();
    auto share = std::make_shared<platform::FakeShare>();
    auto scanner = std::make_shared<platform::FakeMediaScanner>();
    Tools& tools = Tools::Instance();
    tools.urlOpener = opener;
    tools.share = share;
    tools.mediaScanner = scanner;
    platform::BuildConfig build;
    build.appIdentifier = "com.example.dolls";
    platform::SetCurrentBuildConfig(build);

    tools.OpenAppStore();
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], "market://details?id=com.example.dolls");
    EXPECT_EQ(platform::DesktopAddressOf(opener->opened[0]),
              "https://play.google.com/store/apps/details?id=com.example.dolls");

    tools.ShareSprite("/pics/a.jpg", "My room", "https://example.org");
    ASSERT_EQ(share->calls.size(), 1u);
    EXPECT_EQ(share->calls[0].title, "My room");

    tools.ScanFile({"/pics/a.jpg"});
    EXPECT_EQ(scanner->scanned, std::vector<std::string>{"/pics/a.jpg"});
    scanner->fail = true;
    EXPECT_NO_THROW(tools.ScanFile({"/pics/b.jpg"}));
    // Puts a default config back so that the example identifier does not reach later tests.
    platform::SetCurrentBuildConfig({});
}

}  // namespace
