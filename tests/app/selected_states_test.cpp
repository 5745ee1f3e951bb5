// What is selected on the dress screen is told apart at a glance, read off the drawn screen:
// the selected tab's and item's ring stands 3 : 1 against the panel behind it and against
// the same place on an unselected neighbour.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameScene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "support/contrast.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"

namespace fs = std::filesystem;

namespace {

struct Px {
    uint8_t r, g, b;
};
double Contrast(Px a, Px b) { return ContrastRatio(RelativeLuminance(a.r, a.g, a.b), RelativeLuminance(b.r, b.g, b.b)); }

// The world has a fixed seed and advances only through Play, so a run depends on no wall clock.
// The test fills pixels_ with one readback, and At reads from that picture alone: whatever changes
// in the world afterwards does not show in it.
class SelectedStates : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("atelier_selected_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ResetAllSingletons();
        engine::WorldOptions wo;
        wo.screenSize = {1080, 1920};
        wo.assetsDir = ATELIER_TEST_ASSETS;
        wo.seed = 7;
        world_ = std::make_unique<engine::World>(wo);
        app::AppOptions options;
        options.dataDir = dir_.string();
        options.picturesDir = (dir_ / "pictures").string();
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.headless = true;
        options.lang = "en";
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a null renderer_ and pixels_.
        ASSERT_TRUE(app::BuildGameScene(*world_, options));
        renderer_ = engine::Renderer::CreateHeadless(1080, 1920);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        // Freed here rather than in the test, so an ASSERT that leaves the test early does not
        // leak the picture. SDL accepts null when no picture was read.
        SDL_FreeSurface(pixels_);
        renderer_.reset();
        world_.reset();
        ResetAllSingletons();
        fs::remove_all(dir_);
    }
    void Play(float seconds) {
        // Small fixed steps let animations and timers run as they would in play: 3.5 s is about
        // 105 steps.
        for (float t = 0; t < seconds; t += 1.f / 30.f) world_->Step(1.f / 30.f);
    }
    // A missing node ends only this helper; the test goes on to its next step. The 0.6 s
    // afterwards gives the screen time to react before the next tap.
    void Tap(const std::string& path) {
        ASSERT_TRUE(world_->Find(path)) << path;
        TapNode(*world_, path, 1.f / 30.f);
        Play(0.6f);
    }
    // Needs pixels_ set and x, y inside the picture. Rows are found by pitch, since they may be
    // padded; a pixel is four bytes, of which the fourth is ignored.
    Px At(int x, int y) const {
        auto* p = static_cast<const uint8_t*>(pixels_->pixels) + ptrdiff_t(y) * pixels_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

    fs::path dir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Renderer> renderer_;
    SDL_Surface* pixels_ = nullptr;
};

TEST_F(SelectedStates, TheSelectedTabAndItemStandOutFromTheirNeighbours) {
    const std::string dress = "CanvasRoot/Canvas/DressPanel/UI/Scroll/";
    Play(3.5f);
    Tap("CanvasRoot/Canvas/StartPanel/contactPanel/closeBtn");
    Tap("CanvasRoot/Canvas/StartPanel/BG/Start");
    Play(3.5f);
    Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
    Tap(dress + "Horizontal/Viewport/mask/Content/Tab_Eye");
    Tap(dress + "Vertical/List_Eye/Viewport/Content/403");
    world_->LayoutNow();
    renderer_->Render(*world_);
    pixels_ = renderer_->ReadPixels();
    ASSERT_TRUE(pixels_);
    struct Case {
        const char* name;
        std::string selected, unselected;
    } cases[] = {
        {"tab", dress + "Horizontal/Viewport/mask/Content/Tab_Eye", dress + "Horizontal/Viewport/mask/Content/Tab_FrontHair"},
        {"item", dress + "Vertical/List_Eye/Viewport/Content/403", dress + "Vertical/List_Eye/Viewport/Content/405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* on = world_->Find(c.selected);
        engine::Node* off = world_->Find(c.unselected);
        ASSERT_TRUE(on && off);
        engine::Rect a = on->ScreenRect(), b = off->ScreenRect();
        // Along the middle row, in from the left edge: the ring is the pixel that stands out
        // most from the panel just outside.
        int ya = int(a.y + a.h / 2), yb = int(b.y + b.h / 2);
        // A tab's highlight reaches 16 px past its left edge.
        Px outside = At(int(a.x) - 18, ya);
        int best = 0;
        double ring = 0;
        // Covers the 16 px outside the edge and the first 12% of the width: for a node 210 px
        // wide, i runs from -16 to 24.
        for (int i = -16; i < int(a.w * 0.12f); ++i) {
            double k = Contrast(At(int(a.x) + i, ya), outside);
            if (k > ring) ring = k, best = i;
        }
        EXPECT_GE(ring, 3.0) << "against the panel";
        // The offset counts from each node's own left edge: with best = -10, nodes at x 300 and
        // 500 are compared at 290 and 490.
        EXPECT_GE(Contrast(At(int(a.x) + best, ya), At(int(b.x) + best, yb)), 3.0) << "against an unselected one";
    }
}

}  // namespace
