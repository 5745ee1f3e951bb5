// Which web view the desktop makes, and the browser it falls back to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/log_capture.h"
#include "platform/desktop/DesktopWebView.h"
#include "platform/desktop/webkit/WebKitWebView.h"
#include "platform/fake/FakeWebView.h"
#include "support/FakeDeviceServices.h"

namespace {

// Builds web view factories with a chosen headless flag, engine maker and address opener, and
// checks where pages end up: in a recording view, in the engine's view or in the system browser. A
// maker without an engine returns null and fills in the reason; the view handed out then calls
// itself external and sends its pages to the opener, whose list the tests read. The reason is
// logged once until ResetBrowserFallbackLog() is called, so the fixture resets it around each
// test. The last test checks the folders searched for the engine's module.
class WebViewFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetBrowserFallbackLog(); }
    void TearDown() override { platform::ResetBrowserFallbackLog(); }
    // Each comparison adds 0 or 1, so a log line counts once however often it holds the phrase.
    int FallbackLines(const LogCapture& log) const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.find("pages open in the system browser") != std::string::npos;
        return n;
    }
    // Shared with the factories and kept by the fixture, so the opened addresses can still be read
    // after the views are gone.
    std::shared_ptr<platform::FakeUrlOpener> opener = std::make_shared<platform::FakeUrlOpener>();
};

TEST_F(WebViewFactoryTest, HeadlessRunsRecordPagesAndOpenNothing) {
    bool asked = false;
    // Only notes that it was called; a headless factory must not get as far as asking for an
    // engine.
    auto make = platform::DesktopWebViewFactory(true, [&](std::string&) {
        asked = true;
        return std::unique_ptr<platform::IWebView>();
    }, opener);
    auto view = make();
    ASSERT_TRUE(view);
    view->Load("https://games.test/");
    view->Show(0.4f);
    EXPECT_TRUE(view->IsLoading());
    // One pump is enough to end a load in the recording view.
    view->Pump(0.016f);
    EXPECT_FALSE(view->IsLoading());
    EXPECT_FALSE(view->IsExternal());
    EXPECT_FALSE(asked) << "no browser engine in a headless run";
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(WebViewFactoryTest, WithoutTheEngineEveryPageOpensOnceInTheBrowserAndWhyIsLoggedOnce) {
    LogCapture log;
    auto make = platform::DesktopWebViewFactory(false, [](std::string& why) {
        why = "no GPU";
        return std::unique_ptr<platform::IWebView>();
    }, opener);
    // Two views from one factory: each opens its own pages, but together they log the reason once.
    for (int opening = 0; opening < 2; ++opening) {
        auto view = make();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->IsExternal());
        view->Load("https://games.test/makeup");
        view->Show(0.4f);
        view->Show(0.4f);  // shown again: no second tab
        // A new load makes the next show open a page again, even though the view was already
        // shown.
        view->Load("https://games.test/list");
        view->Show(0.4f);
        view->Reload();
    }
    // Each round gives three entries: the make-up page from the first show, the list from the show
    // after its load, and the list again from the reload, which needs no show. Two rounds make
    // six.
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://games.test/makeup", "https://games.test/list",
                                                        "https://games.test/list", "https://games.test/makeup",
                                                        "https://games.test/list", "https://games.test/list"}));
    EXPECT_EQ(FallbackLines(log), 1);
    EXPECT_TRUE(log.Contains("no GPU"));
}

TEST_F(WebViewFactoryTest, EngineThatDiesHandsTheShownPageToTheBrowser) {
    LogCapture log;
    // A recording view that can be made to fail: an empty text means the engine is well, any other
    // is the reason it died.
    struct Dying : platform::FakeWebView {
        std::string Failure() const override { return failure; }
        std::string failure;
    };
    Dying* inner = nullptr;
    auto make = platform::DesktopWebViewFactory(false, [&](std::string&) {
        auto v = std::make_unique<Dying>();
        // The wrapping view takes ownership below, so this pointer is used only up to the failure;
        // once the browser has taken over, the inner view may be gone.
        inner = v.get();
        return std::unique_ptr<platform::IWebView>(std::move(v));
    }, opener);
    auto view = make();
    view->Load("https://games.test/makeup");
    view->Show(0.4f);
    view->Pump(0.016f);
    EXPECT_FALSE(view->IsExternal());
    EXPECT_EQ(inner->frame, platform::WebViewRect{});
    view->SetFrame({1, 2, 3, 4});
    EXPECT_EQ(inner->frame, (platform::WebViewRect{1, 2, 3, 4}));
    EXPECT_TRUE(opener->opened.empty());
    // Setting the text does nothing by itself. The wrapper notices it at its next pump and then
    // opens the page that was showing, without another Show.
    inner->failure = "the page process crashed";
    view->Pump(0.016f);
    EXPECT_TRUE(view->IsExternal());
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://games.test/makeup"}));
    EXPECT_EQ(FallbackLines(log), 1);
    view->Load("https://games.test/list");
    view->Show(0.4f);
    EXPECT_EQ(opener->opened.back(), "https://games.test/list");
}

// The embedded view is a module loaded when a page first opens; one that is missing or
// broken leaves the panel as a page that cannot load: the browser shows it, why is logged.
TEST_F(WebViewFactoryTest, AMissingOrBrokenModuleHandsPagesToTheBrowser) {
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer and
    // not a constant.
    std::string tmpl = (fs::temp_directory_path() / "atelier-webview-XXXXXX").string();
    fs::path empty = mkdtemp(tmpl.data());
    fs::path garbage = empty / "garbage";
    fs::create_directories(garbage);
    // The right file name with the wrong content, so the search finds it and the loading fails.
    std::ofstream(garbage / platform::kWebViewModuleFile) << "not a library";
    struct Case {
        const char* name;
        // Tried in order. A folder without the file is passed over, but the first file found
        // decides: in the last case the second folder is the real module's, and the pages still go
        // to the browser.
        std::vector<std::string> dirs;
        // Only a part of the logged line. The second case stops at the colon, because the loader's
        // own words follow it.
        std::string why;
    } cases[] = {
        {"no module anywhere", {empty.string(), (empty / "gone").string()},
         "no atelier_webview.so in " + empty.string() + ", " + (empty / "gone").string()},
        {"a file that is not a library", {empty.string(), garbage.string()},
         "cannot load " + (garbage / platform::kWebViewModuleFile).string() + ": "},
        {"a library without the entry", {ATELIER_TEST_NOT_A_WEBVIEW_DIR, ATELIER_TEST_WEBVIEW_MODULE_DIR},
         "is not a web view module (no atelier_web_view_new)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets only around the whole test; without this the second case would find
        // its reason already logged.
        platform::ResetBrowserFallbackLog();
        opener->opened.clear();
        LogCapture log;
        auto make = platform::DesktopWebViewFactory(false, [&](std::string& why) {
            return platform::CreateWebKitWebViewFrom(c.dirs, nullptr, why);
        }, opener);
        for (int opening = 0; opening < 2; ++opening) {
            auto view = make();
            ASSERT_TRUE(view);
            EXPECT_TRUE(view->IsExternal());
            view->Load("https://games.test/makeup");
            view->Show(0.4f);
            // Pumping after the show must not open the page again: two openings give exactly two
            // addresses.
            view->Pump(0.016f);
        }
        EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://games.test/makeup", "https://games.test/makeup"}));
        EXPECT_EQ(FallbackLines(log), 1);
        EXPECT_TRUE(log.Contains("web view: ")) << "one line says why";
        // The first line is printed to help when the check fails; front() needs a line to exist,
        // hence the test for none.
        EXPECT_TRUE(log.Contains(c.why)) << (log.Lines().empty() ? "" : log.Lines().front());
    }
    // The garbage folder lies inside this one and goes with it.
    fs::remove_all(empty);
}

TEST(WebViewModule, IsLookedForBesideTheProgramThenInTheInstalledLibraryFolder) {
    auto dirs = platform::WebViewModuleDirs();
    // Linux gives the running program's own path here, whatever the working directory. For a
    // program at /usr/bin/game the two folders are /usr/bin and /usr/lib/atelier.
    auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], exe.string());
    // Where the install puts it: <prefix>/lib/atelier beside <prefix>/bin.
    EXPECT_EQ(dirs[1], (exe.parent_path() / "lib" / "atelier").string());
}

}  // namespace
