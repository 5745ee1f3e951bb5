// The real embedded web view (WebKitGTK, the module as built) against a page served from
// 127.0.0.1. Without a display the test starts its own Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/desktop/webkit/WebKitWebView.h"
#include "services/LocalHttpServer.h"

// Last: Xlib defines names (None, Status, Bool) other headers use.
#include <X11/Xlib.h>

namespace {

// An X display for the test: the one in DISPLAY, or an Xvfb started here and stopped at the end.
class TestDisplay {
public:
    TestDisplay() {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            ok_ = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&p, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }
    ~TestDisplay() {
        if (pid_ <= 0) return;
        unsetenv("DISPLAY");
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return ok_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

// One display for every test here: GTK, once up, keeps the display it first opened.
TestDisplay& SharedDisplay() {
    static TestDisplay display;
    return display;
}

// Keeps the engine's caches and data in one folder beside the test (its page processes may
// still write there after the test ends, so it is reused rather than removed).
void UseTestHome() {
    auto home = std::filesystem::current_path() / "webkit_home";
    std::filesystem::create_directories(home / "cache");
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
}

// Pumps the view as the main loop does until it is done loading (bounded).
void PumpUntilLoaded(platform::IWebView& view) {
    for (int frame = 0; frame < 3000 && view.IsLoading() && view.Failure().empty(); ++frame) {
        view.Pump(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int frame = 0; frame < 10; ++frame) view.Pump(1.f / 60.f);  // what follows the end
}

// The mapped top-level window below `root` whose name is `name` (0 when none).
::Window FindWindowNamed(Display* x, ::Window root, const char* name) {
    ::Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(x, root, &r, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* title = nullptr;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && XFetchName(x, children[i], &title) &&
            title) {
            if (std::string(title) == name) found = children[i];
        }
        if (title) XFree(title);
    }
    if (children) XFree(children);
    return found;
}

// First in this file: once GTK is up in a process it stays up.
TEST(WebKitView, WithoutADisplayItSaysWhyInsteadOfAView) {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    EXPECT_FALSE(platform::CreateWebKitWebViewFrom({ATELIER_TEST_WEBVIEW_MODULE_DIR}, nullptr, why));
    EXPECT_EQ(why, "GTK could not open a display") << "the module loads and says why";
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST(WebKitView, ShowsAPageFromALocalServerAndReadsItsTitleBack) {
    UseTestHome();
    ASSERT_TRUE(SharedDisplay().ok()) << "no display and no Xvfb";
    LocalHttpServer server([](const TestRequest& req, TestResponse& res) {
        if (req.path != "/game.html") {
            res.status = 404;
            return;
        }
        res.headers["Content-Type"] = "text/html; charset=utf-8";
        res.body = "<!doctype html><html><head><title>Atelier test page</title></head>"
                   "<body><p>Dress-up in the browser</p></body></html>";
    });

    std::string why;
    auto view = platform::CreateWebKitWebViewFrom({ATELIER_TEST_WEBVIEW_MODULE_DIR}, nullptr, why);
    ASSERT_TRUE(view) << why;
    platform::WebViewSettings s;
    s.javaScript = s.spinnerWhileLoading = s.fileAccess = true;
    view->Configure(s);
    view->SetFrame({20, 20, 480, 800});
    view->Load(server.Base() + "/game.html");
    view->Show(0.4f);
    EXPECT_TRUE(view->IsActive());
    EXPECT_TRUE(view->IsLoading());
    // Frames of the main loop until the page is in: bounded, so a dead engine fails here.
    for (int frame = 0; frame < 3000 && (view->IsLoading() || view->Title().empty()) && view->Failure().empty();
         ++frame) {
        view->Pump(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(view->Failure(), "");
    EXPECT_FALSE(view->IsLoading());
    EXPECT_EQ(view->Title(), "Atelier test page");
    EXPECT_EQ(view->Url(), server.Base() + "/game.html");

    // The focus moved into the page's window (as a window manager does on a click there) is
    // the page's; moved elsewhere it is not. Asked of the X server, not of GTK's events.
    Display* x = XOpenDisplay(nullptr);
    ASSERT_TRUE(x);
    ::Window page = FindWindowNamed(x, DefaultRootWindow(x), "Atelier");
    ASSERT_NE(page, 0u) << "the page's window is on the display";
    EXPECT_FALSE(view->HoldsFocus());
    XSetInputFocus(x, page, RevertToParent, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(view->HoldsFocus());
    ::Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 600, 20, 100, 100, 0, 0, 0);
    XMapWindow(x, other);
    XSync(x, False);
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    EXPECT_FALSE(view->HoldsFocus());
    XDestroyWindow(x, other);
    XCloseDisplay(x);

    view->Hide(0.4f);
    for (int frame = 0; frame < 30; ++frame) view->Pump(1.f / 60.f);
    EXPECT_FALSE(view->IsActive());
    EXPECT_FALSE(view->HoldsFocus()) << "a hidden page holds nothing";
    view.reset();
}

// A page that cannot be had (a host that never resolves, a local server that has stopped) is
// told to the game, and the engine's own error page is not loaded in its place; the next
// page that can be had loads as ever.
TEST(WebKitView, APageThatCannotLoadIsReportedAndNoErrorPageTakesItsPlace) {
    UseTestHome();
    ASSERT_TRUE(SharedDisplay().ok()) << "no display and no Xvfb";
    auto page = [](const TestRequest&, TestResponse& res) {
        res.headers["Content-Type"] = "text/html; charset=utf-8";
        res.body = "<!doctype html><html><head><title>Back on line</title></head><body></body></html>";
    };
    std::string stopped;
    {
        LocalHttpServer server(page);
        stopped = server.Base() + "/game.html";
    }
    std::string why;
    auto view = platform::CreateWebKitWebViewFrom({ATELIER_TEST_WEBVIEW_MODULE_DIR}, nullptr, why);
    ASSERT_TRUE(view) << why;
    view->Configure({});
    view->SetFrame({20, 20, 480, 800});
    view->Show(0);
    for (const std::string& url : {stopped, std::string("http://atelier-pages.invalid/index.html")}) {
        SCOPED_TRACE(url);
        view->Load(url);
        EXPECT_EQ(view->LoadError(), "") << "nothing to report while it loads";
        PumpUntilLoaded(*view);
        EXPECT_FALSE(view->IsLoading());
        EXPECT_EQ(view->Failure(), "") << "the engine itself is fine";
        EXPECT_NE(view->LoadError(), "");
        EXPECT_NE(view->LoadError().find(url), std::string::npos) << view->LoadError();
        EXPECT_EQ(view->Title(), "") << "no error page of the engine's";
    }
    LocalHttpServer server(page);
    view->Load(server.Base() + "/game.html");
    PumpUntilLoaded(*view);
    for (int frame = 0; frame < 600 && view->Title().empty(); ++frame) {
        view->Pump(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(view->LoadError(), "");
    EXPECT_EQ(view->Title(), "Back on line");
    view.reset();
}

}  // namespace
