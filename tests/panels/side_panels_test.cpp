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
