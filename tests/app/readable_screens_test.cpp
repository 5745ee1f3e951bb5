// Every label a player meets on a first game, read off the drawn screen: it stands out from
// the picture behind it (contrast 4.5 : 1 at least) and its laid-out text stays inside its
// own box, off the edges of the picture it sits on, and clear of the other labels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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

// One RGBA pixel of a picture read back from the renderer.
struct Rgb {
    double r, g, b;
};
Rgb At(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 4;
    return {double(p[0]), double(p[1]), double(p[2])};
}
double Luminance(Rgb c) {
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return RelativeLuminance(byte(c.r), byte(c.g), byte(c.b));
}

bool Inside(engine::Rect inner, engine::Rect outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}
bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The picture a label is drawn on: the nearest node from the label up that shows one under
// the label's middle (a caption above its button sits on the card, not on the button).
const engine::Node* PictureBehind(const engine::Node& label, engine::Vec2 middle) {
    for (const engine::Node* n = &label; n; n = n->Parent()) {
        auto* img = n->GetComponent<engine::Image>();
        if (img && img->enabled && img->sprite && img->color.a > 0.5f && n->ScreenRect().Contains(middle)) return n;
    }
    return nullptr;
}

// Whether the middle half of each side of `r` (screen pixels) lies on the opaque part of
// the node's picture. The corners are left out: a line of text does not fill them, and a
// heart or a pill would never hold them.
bool OnPicture(const engine::Node& pic, engine::Rect r) {
    auto* img = pic.GetComponent<engine::Image>();
    engine::World& w = pic.GetWorld();
    float scale = w.CanvasScale(pic);
    const float saved = img->alphaHitThreshold;
    img->alphaHitThreshold = 0.5f;
    bool all = true;
    for (int i = 0; i <= 8 && all; ++i) {
        float f = 0.25f + 0.5f * float(i) / 8;
        for (engine::Vec2 p : {engine::Vec2{r.x + r.w * f, r.y}, engine::Vec2{r.x + r.w * f, r.y + r.h},
                               engine::Vec2{r.x, r.y + r.h * f}, engine::Vec2{r.x + r.w, r.y + r.h * f}})
            all = all && img->HitsPicture(pic.WorldToLocal(w.ScreenToWorld(p, scale)));
    }
    img->alphaHitThreshold = saved;
    return all;
}

class ReadableScreens : public ::testing::TestWithParam<engine::Vec2> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("atelier_readable_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ResetAllSingletons();
    }
    // Starts a first game; `ads` is how desktop videos end (ask: the player closes them).
    void Start(const char* ads, engine::Vec2 screen = {1080, 1920}) {
        engine::WorldOptions wo;
        wo.screenSize = screen;
        shape_ = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        wo.assetsDir = ATELIER_TEST_ASSETS;
        wo.seed = 7;
        world_ = std::make_unique<engine::World>(wo);
        app::AppOptions options;
        options.dataDir = dir_.string();
        options.picturesDir = (dir_ / "pictures").string();
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.headless = true;
        options.lang = "en";
        options.adsMode = ads;
        ASSERT_TRUE(app::BuildGameScene(*world_, options));
        renderer_ = engine::Renderer::CreateHeadless(int(screen.x), int(screen.y));
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        ResetAllSingletons();
        fs::remove_all(dir_);
    }
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world_->Step(kFrame);
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(world_->Find(path)) << path;
        TapNode(*world_, path, kFrame);
        Play(0.6f);
    }
    Pixels Render() {
        renderer_->Render(*world_);
        return Pixels(renderer_->ReadPixels());
    }

    // Reads every label of the screen as drawn now. A label counts where the player sees it
    // at full strength: its glyphs are found by drawing it black and then white (the
    // difference is each pixel's glyph coverage, whatever lies behind), and what lies behind
    // by drawing no text at all. Labels whose boxes do not meet are flipped together. Labels
    // under a dimmed window or out of a list's view are not drawn at full strength there,
    // so they are left to the screen that shows them.
    void ExpectReadable(const std::string& screen) {
        SCOPED_TRACE(screen);
        world_->LayoutNow();
        // The screen as the player sees it, kept for a look.
        Render();
        fs::create_directories(kShotsDir);
        renderer_->SavePng((fs::path(kShotsDir) / (screen + "_" + shape_ + ".png")).string());

        std::vector<engine::Text*> texts;
        world_->Root().GetComponentsInChildren(texts);
        std::erase_if(texts, [](engine::Text* t) {
            // Rows of "_" are underlines drawn as text, not labels.
            return !t->enabled || t->text.empty() || !engine::IsVisible(t->GetNode()) ||
                   t->text.find_first_not_of('_') == std::string::npos;
        });
        std::vector<engine::Color> colours;
        std::vector<engine::Rect> reach;  // where each label's glyphs may land
        for (auto* t : texts) {
            colours.push_back(t->color);
            engine::Rect own = t->GetNode().ScreenRect(), laid = ToScreen(t->GetNode(), t->LaidOutRect());
            float x0 = std::min(own.x, laid.x), y0 = std::min(own.y, laid.y);
            reach.push_back({x0, y0, std::max(own.x + own.w, laid.x + laid.w) - x0, std::max(own.y + own.h, laid.y + laid.h) - y0});
        }
        std::vector<std::vector<size_t>> batches;
        for (size_t i = 0; i < texts.size(); ++i) {
            auto fits = [&](const std::vector<size_t>& b) {
                return std::none_of(b.begin(), b.end(), [&](size_t j) { return Overlap(reach[i], reach[j]); });
            };
            auto it = std::find_if(batches.begin(), batches.end(), fits);
            if (it == batches.end()) batches.push_back({i});
            else it->push_back(i);
        }
        for (auto* t : texts) t->enabled = false;
        Pixels behind = Render();
        for (auto* t : texts) t->enabled = true;
        ASSERT_TRUE(behind);
        std::vector<Pixels> black(texts.size()), white(texts.size());
        for (const auto& batch : batches) {
            auto paint = [&](float v) {
                for (size_t i = 0; i < texts.size(); ++i) texts[i]->color = colours[i];
                for (size_t i : batch) texts[i]->color = {v, v, v, colours[i].a};
            };
            paint(0);
            auto k = std::make_shared<Pixels>(Render());
            paint(1);
            auto wt = std::make_shared<Pixels>(Render());
            ASSERT_TRUE(*k && *wt);
            for (size_t i : batch) blackOf_[i] = k, whiteOf_[i] = wt;
        }
        for (size_t i = 0; i < texts.size(); ++i) texts[i]->color = colours[i];

        struct Seen {
            const engine::Text* text;
            engine::Rect laidOut;  // screen pixels
        };
        std::vector<Seen> seen;
        const int w = behind->w, h = behind->h;
        for (size_t i = 0; i < texts.size(); ++i) {
            engine::Text* t = texts[i];
            const SDL_Surface* k = blackOf_[i]->get();
            const SDL_Surface* wt = whiteOf_[i]->get();
            engine::Rect r = reach[i];
            int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
            int x1 = std::min(w, int(r.x + r.w + 1)), y1 = std::min(h, int(r.y + r.h + 1));
            double strongest = 0;
            std::vector<std::pair<int, int>> glyph;
            std::vector<double> cover;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    Rgb kp = At(k, x, y), wp = At(wt, x, y);
                    double c = ((wp.r - kp.r) + (wp.g - kp.g) + (wp.b - kp.b)) / (3 * 255.0);
                    if (c <= 0.05) continue;
                    strongest = std::max(strongest, c);
                    glyph.emplace_back(x, y);
                    cover.push_back(c);
                }
            // Hidden, dimmed, fading or scrolled away: not what the player reads here.
            if (strongest < 0.6) continue;
            std::vector<double> ratios;
            const engine::Color& c = colours[i];
            for (size_t g = 0; g < glyph.size(); ++g) {
                if (cover[g] < 0.85 * strongest) continue;  // edges blend into the background
                auto [x, y] = glyph[g];
                Rgb kp = At(k, x, y), bg = At(behind.get(), x, y);
                double a = cover[g];
                Rgb drawn{kp.r + c.r * 255 * a, kp.g + c.g * 255 * a, kp.b + c.b * 255 * a};
                ratios.push_back(ContrastRatio(Luminance(drawn), Luminance(bg)));
            }
            if (ratios.empty()) continue;
            // Three quarters of the glyphs' body must read: a gloss stripe may take a little.
            std::sort(ratios.begin(), ratios.end());
            double ratio = ratios[ratios.size() / 4];
            const std::string path = t->GetNode().Path();
            EXPECT_GE(ratio, kReadableContrast) << path << " \"" << t->text << "\" reads at " << ratio << " : 1";
            checked_.insert(path);

            engine::Rect laidOut = ToScreen(t->GetNode(), t->LaidOutRect());
            engine::Rect own = t->GetNode().ScreenRect();
            EXPECT_TRUE(Inside(laidOut, own, 1.5f))
                << path << " \"" << t->text << "\" is laid out over " << Show(laidOut) << ", beyond its box " << Show(own);
            if (const engine::Node* pic = PictureBehind(t->GetNode(), laidOut.Center())) {
                engine::Rect box = pic->ScreenRect();
                // Clear of the picture's edges by a tenth of its short side, at most 24 px:
                // the text and that margin lie on the picture's opaque body (not over a
                // pill's rounded end or past a ribbon's band).
                float m = std::min(24.f, 0.1f * std::min(box.w, box.h));
                engine::Rect around{laidOut.x - m, laidOut.y - m, laidOut.w + 2 * m, laidOut.h + 2 * m};
                EXPECT_TRUE(OnPicture(*pic, around))
                    << path << " \"" << t->text << "\" " << Show(laidOut) << " touches the edge of " << pic->Path() << " "
                    << Show(box);
            }
            // What of the text a list's mask lets through is what may cover other labels.
            engine::Rect shown = laidOut;
            for (const engine::Node* a = t->GetNode().Parent(); a; a = a->Parent())
                if (auto* mask = a->GetComponent<engine::RectMask>(); mask && mask->enabled) shown = Clip(shown, a->ScreenRect());
            for (const Seen& other : seen)
                EXPECT_FALSE(Overlap(shown, other.laidOut))
                    << path << " \"" << t->text << "\" covers " << other.text->GetNode().Path() << " \"" << other.text->text << "\"";
            seen.push_back({t, shown});
        }
        blackOf_.clear();
        whiteOf_.clear();
        EXPECT_FALSE(seen.empty()) << "no label read on " << screen;
    }

    static constexpr float kFrame = 1.f / 30.f;
    static constexpr const char* kShotsDir = "readable_shots";
    fs::path dir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::string shape_;  // the screen's size, in the shots' names
    std::set<std::string> checked_;
    std::map<size_t, std::shared_ptr<Pixels>> blackOf_, whiteOf_;  // each label's flipped frames
};

TEST_P(ReadableScreens, EveryLabelOfAFirstGameStandsOutAndFitsItsBox) {
    const std::string dress = "CanvasRoot/Canvas/DressPanel/", room = "CanvasRoot/Canvas/RoomPanel/";
    Start("ask", GetParam());
    Play(3.5f);
    ExpectReadable("welcome");
    Tap("CanvasRoot/Canvas/StartPanel/contactPanel/closeBtn");
    ExpectReadable("title");
    Tap("CanvasRoot/Canvas/StartPanel/BG/Start");
    Play(3.5f);
    ExpectReadable("book_window");
    Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
    ExpectReadable("dress");
    Tap(dress + "UI/Scroll/Delete");
    ExpectReadable("dress_take_off_everything");
    Tap(dress + "UI/DeleteTip/bg/No");
    Tap(dress + "UI/MenuPanel/LeftBtn/BackBtn");
    ExpectReadable("dress_leave");
    Tap(dress + "UI/SaveTip/Close");
    Tap(dress + "UI/Scroll/Horizontal/Viewport/mask/Content/Tab_FrontHair");
    Tap(dress + "UI/Scroll/ColorPanel/Grid/Draw");
    ExpectReadable("hair_mixer");
    Tap(dress + "UI/CustomColor/BG/No");

    // A video-locked hair: the desktop video plays, is closed once it has paid, and the
    // reward window follows.
    Tap(dress + "UI/Scroll/Vertical/List_FrontHair/Viewport/Content/205");
    Play(1.5f);
    ExpectReadable("video_playing");
    Play(4.5f);
    ExpectReadable("video_watched");
    Tap("AdsLayer/Video/Close");
    Play(2.5f);
    ExpectReadable("reward_window");
    Tap("CanvasRoot/CanvasWindows/AdsCongratulaWindow/OkBtn");
    // Saved before the air drop first falls across the dress screen (it would take the tap).
    Tap(dress + "UI/MenuPanel/Save");
    Play(3);
    ExpectReadable("rate_prompt");
    Tap("CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close");
    Play(0.5f);
    ExpectReadable("room");
    Tap(room + "UI/MenuPanel/LeftBtn/DeleteAll");
    ExpectReadable("room_clear");
    Tap(room + "UI/DeleteTip/bg/No");
    Tap(room + "UI/MenuPanel/LeftBtn/H5Button");
    Play(1.5f);
    ExpectReadable("web_game");
    Tap("CanvasRoot/CanvasWindows/H5GamePanel/ban/closeBtn");
    Tap(room + "UI/MenuPanel/LeftBtn/openContactBtn");
    Play(0.5f);
    ExpectReadable("contact");
    Tap("CanvasRoot/Canvas/contactPanel/closeBtn");
    // A picture of the room: the toast says where it went.
    Tap(room + "UI/Scroll/Screen");
    Play(0.5f);
    Tap(room + "ScreenPanel/UI/Screen");
    Play(0.3f);
    ExpectReadable("picture_saved");

    for (const char* seen : {"CanvasRoot/Canvas/StartPanel/contactPanel/neverText/Text",
                             "CanvasRoot/Canvas/DressPanel/UI/DeleteTip/bg/No/Text", "AdsLayer/Video/Countdown",
                             "CanvasRoot/CanvasWindows/AdsCongratulaWindow/BG/Title/Text",
                             "CanvasRoot/CanvasTips/Toast/Text"})
        EXPECT_TRUE(checked_.count(seen)) << seen << " was never read: the walk missed its screen";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadableScreens,
                         ::testing::Values(engine::Vec2{1080, 1920}, engine::Vec2{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

TEST_F(ReadableScreens, TheAirDropOfferAndItsBookRewardReadAndFit) {
    Start("fill");
    Play(2.5f);
    Tap("CanvasRoot/Canvas/StartPanel/BG/Start");
    Play(3.5f);
    Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
    // The first box lands and opens the book window; the next fall comes 40 s later.
    Play(19);
    Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
    Play(45);
    Tap("CanvasRoot/Canvas/AirPanel/Air");
    ExpectReadable("air_drop_offer");
    Tap("CanvasRoot/Canvas/AirPanel/SuitPanel/BG/YesButton");
    Play(6.5f);
    ExpectReadable("air_drop_book_reward");
    for (const char* seen : {"CanvasRoot/Canvas/AirPanel/SuitPanel/BG/YesButton/Text",
                             "CanvasRoot/CanvasWindows/BookRewardSuitPanel/BG/YesButton/Text"})
        EXPECT_TRUE(checked_.count(seen)) << seen << " was never read: the walk missed its screen";
}

}  // namespace
