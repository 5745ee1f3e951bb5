// What installing the side panels gives the game: both windows open by name, and the web
// views the game makes (a recording one headless, the game's own browser without an engine).
#include "panels/panels_world.h"

#include "platform/BuildConfig.h"
#include "support/scene_input.h"

namespace {

class SidePanelsTest : public PanelsWorld {
protected:
    // The scene with only the installation under test: no web view factory of the fixture.
    void Install(bool headless) {
        StartGame();
        platform::BuildConfig build = platform::CurrentBuildConfig();
        build.webGameListUrl = "https://games.test/list.html";
        platform::SetCurrentBuildConfig(build);
        InstallSidePanels(*world, headless, nullptr);
    }
    void TearDown() override {
        platform::SetCurrentBuildConfig({});
        PanelsWorld::TearDown();
    }
    H5GamePanel* OpenGameList() {
        PanelController::Instance().OpenByName(H5GamePanel::kName, {std::string("Game")});
        Wait(1.5f);
        return PanelController::Instance().Get<H5GamePanel>();
    }
};

TEST_F(SidePanelsTest, BothWindowsOpenByNameAndHeadlessPagesStayInTheGame) {
    Install(true);
    H5GamePanel* web = OpenGameList();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->m_WebView) << "a headless run still gets a web view";
    EXPECT_FALSE(web->m_WebView->IsExternal());
    EXPECT_TRUE(opener->opened.empty()) << "nothing goes to the browser";

    EXPECT_EQ(PanelController::Instance().OpenByName("ContactPanel"), nullptr) << "no managed panel";
    Frames(1);
    engine::Node* contact = Find("CanvasRoot/Canvas/contactPanel");
    ASSERT_TRUE(contact);
    ASSERT_TRUE(contact->GetComponent<ContactPanel>()) << "the view's own component was built";
    EXPECT_TRUE(engine::IsVisible(*contact));
}

// The contact window is no managed panel: opening it by name sends no "ui_open" of its
// own (the menus send theirs), while the web game, a managed panel, sends its class name.
TEST_F(SidePanelsTest, OnlyTheManagedWindowSendsItsOpening) {
    Install(true);
    auto names = std::make_shared<std::vector<std::string>>();
    AnalyticsController::Instance().analyticsInstance = std::make_unique<UiOpenRecorder>(names);
    PanelController::Instance().OpenByName("ContactPanel");
    Frames(1);
    ASSERT_TRUE(Find("CanvasRoot/Canvas/contactPanel"));
    EXPECT_TRUE(names->empty()) << names->front();
    ASSERT_TRUE(OpenGameList());
    EXPECT_EQ(*names, (std::vector<std::string>{"H5GamePanel", "LoadingPanel"}));
}

// Escape leaves both side windows through their own close buttons ("closeBtn", whatever
// the case of the names the keyboard looks for).
TEST_F(SidePanelsTest, EscapeClosesBothSideWindows) {
    Install(true);
    auto escape = [&] {
        world->PushInput({engine::InputEvent::Kind::Key, {}, {}, "Escape"});
        Frames(2);
    };
    ASSERT_TRUE(OpenGameList());
    escape();
    Wait(0.5f);
    EXPECT_FALSE(PanelController::Instance().Get<H5GamePanel>()) << "the web game closed, not sent back";
    PanelController::Instance().OpenByName("ContactPanel");
    Frames(2);
    ASSERT_TRUE(Find("CanvasRoot/Canvas/contactPanel"));
    escape();
    EXPECT_FALSE(Find("CanvasRoot/Canvas/contactPanel"));
}

TEST_F(SidePanelsTest, WithoutABrowserEngineThePageOpensThroughTheGamesBrowser) {
    Install(false);
    H5GamePanel* web = OpenGameList();
    ASSERT_TRUE(web && web->m_WebView);
    EXPECT_TRUE(web->m_WebView->IsExternal());
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://games.test/list.html"});
    // The frame says where the game went instead of spinning over an empty area.
    const std::string placeholder = "CanvasRoot/CanvasWindows/H5GamePanel/webView/Placeholder/";
    EXPECT_EQ(Find(placeholder + "Status")->GetComponent<engine::Text>()->text, "The game is open in your browser");
    EXPECT_TRUE(GroupHidden(Find(placeholder + "Spinner")));
}

}  // namespace
