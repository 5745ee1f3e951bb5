// The game's windows on every shape of screen: on a wide one each reads at least as large as
// on an upright phone of the same height (larger, where the width leaves room), every button
// stays on the screen, and the desktop banner dims with the screen behind a window. The
// drawn windows are kept in wide_windows_shots/ for a look.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameScene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneDump.h"
#include "support/contrast.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"
#include "support/screen_rects.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Pixels = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// What one window showed: each label's drawn height in pixels, by path below the window.
using Labels = std::map<std::string, float>;
using Walk = std::map<std::string, Labels>;  // by window

// The windows a first game meets, each opened the way a player opens it.
const char* const kWindows[] = {"book_window", "ad_window", "rate_prompt", "contact", "web_panel"};

class WideWindows : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("atelier_wide_windows_" + std::to_string(::getpid()));
        ResetAllSingletons();
    }
    void TearDown() override {
        Stop();
        fs::remove_all(dir_);
    }
    void Stop() {
        renderer_.reset();
        world_.reset();
        ResetAllSingletons();
    }
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world_->Step(kFrame);
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(world_->Find(path)) << path;
        TapNode(*world_, path, kFrame);
        Play(0.6f);
    }

    // Plays a first game on a screen of this size (videos pay out and close by themselves)
    // and reads every window on the way.
    Walk PlayThrough(engine::Vec2 screen) {
        Stop();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        shape_ = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        screen_ = screen;
        engine::WorldOptions wo;
        wo.screenSize = screen;
        wo.assetsDir = ATELIER_TEST_ASSETS;
        wo.seed = 7;
        world_ = std::make_unique<engine::World>(wo);
        app::AppOptions options;
        options.dataDir = dir_.string();
        options.picturesDir = (dir_ / "pictures").string();
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.headless = true;
        options.lang = "en";
        options.adsMode = "fill";
        walk_.clear();
        bannerChecked_ = false;
        if (!app::BuildGameScene(*world_, options)) {
            ADD_FAILURE() << "no game scene";
            return {};
        }
        renderer_ = engine::Renderer::CreateHeadless(int(screen.x), int(screen.y));
        if (!renderer_) {
            ADD_FAILURE() << "no renderer";
            return {};
        }
        const std::string dress = "CanvasRoot/Canvas/DressPanel/", room = "CanvasRoot/Canvas/RoomPanel/";
        Play(3.5f);
        Tap("CanvasRoot/Canvas/StartPanel/contactPanel/closeBtn");
        Tap("CanvasRoot/Canvas/StartPanel/BG/Start");
        Play(3.5f);
        Read("book_window", "CanvasRoot/CanvasWindows/BookPanel");
        Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
        // A video-locked hair: the video pays out and the reward window follows.
        Tap(dress + "UI/Scroll/Horizontal/Viewport/mask/Content/Tab_FrontHair");
        Tap(dress + "UI/Scroll/Vertical/List_FrontHair/Viewport/Content/205");
        Play(9);
        Read("ad_window", "CanvasRoot/CanvasWindows/AdsCongratulaWindow");
        Tap("CanvasRoot/CanvasWindows/AdsCongratulaWindow/OkBtn");
        Tap(dress + "UI/MenuPanel/Save");
        Play(3);
        Read("rate_prompt", "CanvasRoot/CanvasEffect/RatePanel");
        Tap("CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close");
        Play(0.5f);
        Tap(room + "UI/MenuPanel/LeftBtn/openContactBtn");
        Play(0.5f);
        Read("contact", "CanvasRoot/Canvas/contactPanel");
        Tap("CanvasRoot/Canvas/contactPanel/closeBtn");
        Tap(room + "UI/MenuPanel/LeftBtn/H5Button");
        Play(1.5f);
        Read("web_panel", "CanvasRoot/CanvasWindows/H5GamePanel");
        EXPECT_TRUE(bannerChecked_) << "the banner was never up behind a window on " << shape_;
        return walk_;
    }

    // Reads the window at `path` as drawn now: its buttons lie on the screen, its labels'
    // drawn heights are kept, and a banner up behind it is dimmed.
    void Read(const std::string& name, const std::string& path) {
        SCOPED_TRACE(name + " on " + shape_);
        engine::Node* window = world_->Find(path);
        ASSERT_TRUE(window && engine::IsVisible(*window)) << path << " is not up";
        world_->LayoutNow();
        renderer_->Render(*world_);
        Pixels drawn(renderer_->ReadPixels());
        ASSERT_TRUE(drawn);
        fs::create_directories(kShotsDir);
        renderer_->SavePng((fs::path(kShotsDir) / (name + "_" + shape_ + ".png")).string());

        const engine::Rect screen{0, 0, screen_.x, screen_.y};
        std::vector<engine::Button*> buttons;
        window->GetComponentsInChildren(buttons);
        int onScreen = 0;
        for (engine::Button* b : buttons) {
            const engine::Node& n = b->GetNode();
            if (!b->enabled || !engine::IsVisible(n) || !engine::GroupInteractable(n)) continue;
            // In a list, what its mask lets through: rows scrolled away are not on show.
            engine::Rect r = n.ScreenRect();
            for (const engine::Node* a = n.Parent(); a; a = a->Parent())
                if (auto* mask = a->GetComponent<engine::RectMask>(); mask && mask->enabled) r = Clip(r, a->ScreenRect());
            if (r.w <= 0 || r.h <= 0) continue;
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= screen.w + 1 && r.y + r.h <= screen.h + 1)
                << n.Path() << " " << Show(r) << " is not all on the " << shape_ << " screen";
            ++onScreen;
        }
        EXPECT_GT(onScreen, 0) << "no button of " << path << " to press";

        std::vector<engine::Text*> texts;
        window->GetComponentsInChildren(texts);
        Labels& labels = walk_[name];
        for (engine::Text* t : texts) {
            const engine::Node& n = t->GetNode();
            if (!t->enabled || t->text.empty() || !engine::IsVisible(n)) continue;
            engine::Rect laid = ToScreen(n, t->LaidOutRect());
            if (laid.h <= 0) continue;
            labels[n.Path().substr(path.size())] = laid.h;
        }
        EXPECT_FALSE(labels.empty()) << "no label on " << path;

        // A banner shown behind the window is as dim as the screen around it: its own
        // light colour shows at a fraction of its brightness.
        engine::Node* banner = world_->Find("AdsLayer/Banner");
        if (banner && engine::GroupAlpha(*banner) > 0.5f) {
            engine::Rect b = banner->ScreenRect();
            int x = int(b.x + 3), y = int(b.y + b.h / 2);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < drawn->w && y < drawn->h);
            const auto* p = static_cast<const Uint8*>(drawn->pixels) + ptrdiff_t(y) * drawn->pitch + x * 4;
            double lit = RelativeLuminance(p[0], p[1], p[2]);
            EXPECT_LT(lit, 0.4) << "the banner stays bright (" << lit << ") over the dimmed screen";
            bannerChecked_ = true;
        }
    }

    static constexpr float kFrame = 1.f / 30.f;
    static constexpr const char* kShotsDir = "wide_windows_shots";
    fs::path dir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::string shape_;
    engine::Vec2 screen_;
    Walk walk_;
    bool bannerChecked_ = false;
};

// For each screen height: an upright phone, then a square, a 16:9 and a 21:9 screen. Every
// label on a wide one is drawn at least as tall as upright; and each window as a whole,
// given the width, reads larger (its labels' median grows by 5 % or more).
TEST_P(WideWindows, ReadAtLeastAsLargeAsUprightAndKeepEveryButtonOnTheScreen) {
    const float h = float(GetParam());
    const Walk upright = PlayThrough({std::round(h * 9 / 16), h});
    for (const char* w : kWindows) ASSERT_TRUE(upright.count(w)) << w << " never read upright";
    for (float aspect : {1.f, 16.f / 9, 21.f / 9}) {
        const engine::Vec2 shape{std::round(h * aspect), h};
        const Walk wide = PlayThrough(shape);
        for (const char* w : kWindows) {
            SCOPED_TRACE(std::string(w) + " on " + shape_);
            ASSERT_TRUE(wide.count(w)) << "never read";
            std::vector<float> ratios;
            for (const auto& [label, tall] : upright.at(w)) {
                auto it = wide.at(w).find(label);
                if (it == wide.at(w).end()) continue;
                EXPECT_GE(it->second, 0.98f * tall) << label << " is drawn " << it->second << " px tall, upright " << tall;
                ratios.push_back(it->second / tall);
            }
            ASSERT_FALSE(ratios.empty()) << "no label in common with the upright window";
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            EXPECT_GE(ratios[ratios.size() / 2], 1.05f) << "the window keeps its upright size on a wide screen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, WideWindows, ::testing::Values(720, 1080),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
