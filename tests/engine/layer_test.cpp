// Kept layers: a marked subtree drawn once into a picture of its own and copied while it
// holds still, checked against the same scene drawn without layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr int kW = 120, kH = 90;

SpritePtr Gradient(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t(90);
            p[3] = uint8_t(60 + (x * 195) / (w - 1));
        }
    return std::make_shared<Sprite>("gradient", s);
}

int MaxDifference(SDL_Surface* a, SDL_Surface* b) {
    int worst = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int i = 0; i < a->w * 4; ++i) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
    }
    return worst;
}

// A room-like screen: an opaque background and a stage of pieces marked as one layer
// (two siblings), a bar over them that is not.
struct Scene {
    World world{{{kW, kH}, ATELIER_TEST_ASSETS, 1}};
    Node* canvas = nullptr;
    Node *back = nullptr, *stage = nullptr, *piece = nullptr, *turned = nullptr, *label = nullptr, *bar = nullptr;
    SpritePtr picture = Gradient(23, 17);

    Node* Box(Node* parent, const char* name, Rect r, Color c) {
        Node* n = parent->CreateChild(name).get();
        auto& rt = n->rect();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.w, r.h};
        n->AddComponent<Image>()->color = c;
        return n;
    }

    Scene() {
        canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        back = Box(canvas, "Back", {0, 0, kW, kH}, {0.2f, 0.3f, 0.4f, 1});
        stage = Box(canvas, "Stage", {0, 0, kW, kH}, {1, 1, 1, 0});
        back->SetKeptLayer(true);
        stage->SetKeptLayer(true);
        piece = Box(stage, "Piece", {10.5f, 12, 30, 22}, {1, 0.9f, 0.8f, 0.85f});
        piece->GetComponent<Image>()->sprite = picture;
        turned = Box(stage, "Turned", {60, 30, 20, 14}, Color::White());
        turned->GetComponent<Image>()->sprite = picture;
        turned->rect().localEulerAngles.z = 20;
        label = stage->CreateChild("Label").get();
        auto& rt = label->rect();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {8, 55};
        rt.sizeDelta = {80, 24};
        Text* text = label->AddComponent<Text>();
        text->text = "Room";
        text->fontSize = 16;
        text->color = {1, 1, 0.5f, 1};
        bar = Box(canvas, "Bar", {0, 0, 30, kH}, {0.1f, 0.1f, 0.1f, 0.7f});
        world.Step(0);
    }
};

// Blitters: partial frames drawn by SDL's own blitters rather than pixman.
enum class Mode { Whole, Partial, Window, Blitters };
const char* Name(Mode m) {
    return m == Mode::Whole ? "whole frames" : m == Mode::Partial ? "partial frames" : m == Mode::Window ? "window" : "SDL's blitters";
}

std::unique_ptr<Renderer> Make(Mode m) {
    auto r = m == Mode::Window ? Renderer::CreateWindow("test", kW, kH, false) : Renderer::CreateHeadless(kW, kH);
    if (r && m == Mode::Blitters) r->SetCompositing(false);
    if (r && m != Mode::Whole) r->SetPartialRedraw(true);
    return r;
}

// Every kind of change inside the layer draws it again; the frame then looks as one drawn
// without layers; what moves over the layer, and the layer moved by whole pixels, only
// copies it.
TEST(KeptLayers, AChangeInsideRedrawsTheLayerAndLooksLikeADirectDraw) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    for (Mode mode : {Mode::Whole, Mode::Partial, Mode::Window, Mode::Blitters}) {
        SCOPED_TRACE(Name(mode));
        Scene s;
        s.label->SetKeptLayer(true);  // inside a layer, the last of its siblings: part of that layer
        auto kept = Make(mode), direct = Make(mode);
        ASSERT_TRUE(kept && direct);
        direct->SetKeptLayers(false);
        const bool skip = mode != Mode::Whole;
        ASSERT_TRUE(kept->Render(s.world, skip));
        EXPECT_EQ(kept->KeptLayers(), 0u) << "a layer's first frame draws it as ever";
        s.bar->rect().anchoredPosition = {3, 0};
        s.world.Step(0);
        ASSERT_TRUE(kept->Render(s.world, skip));
        EXPECT_EQ(kept->KeptLayers(), 1u) << "two marked siblings are one layer";
        EXPECT_EQ(kept->LayerPixelsDrawn(), uint64_t(kW) * kH) << "its second frame draws the whole picture";
        // `redraws`: the layer is drawn again; `part` (partial frames): only where it
        // changed, in the layer and on the screen (a new texture sends the screen whole).
        struct Change {
            const char* name;
            std::function<void()> apply;
            bool redraws, part;
        } changes[] = {
            {"bar moved over it", [&] { s.bar->rect().anchoredPosition = {7, 0}; }, false, true},
            {"child moved", [&] { s.piece->rect().anchoredPosition = {14.25f, 9}; }, true, true},
            {"child recoloured", [&] { s.piece->GetComponent<Image>()->color = {0.4f, 1, 1, 0.5f}; }, true, true},
            {"child turned", [&] { s.turned->rect().localEulerAngles.z = 35; }, true, true},
            {"child added", [&] { s.Box(s.stage, "New", {90, 8, 12, 12}, {0, 1, 0, 0.6f}); }, true, true},
            {"text changed", [&] { s.label->GetComponent<Text>()->text = "Rooms"; }, true, false},
            {"text recoloured", [&] { s.label->GetComponent<Text>()->color = {0.3f, 1, 1, 1}; }, true, true},
            {"child hidden", [&] { s.piece->SetActive(false); }, true, true},
            {"child shown", [&] { s.piece->SetActive(true); }, true, true},
            {"child destroyed", [&] { s.turned->Destroy(); }, true, true},
            {"background recoloured", [&] { s.back->GetComponent<Image>()->color = {0.5f, 0.4f, 0.1f, 1}; }, true, false},
            {"bar moved again", [&] { s.bar->rect().anchoredPosition = {15, 0}; }, false, true},
        };
        for (auto& c : changes) {
            SCOPED_TRACE(c.name);
            c.apply();
            s.world.Step(0);
            ASSERT_TRUE(kept->Render(s.world, skip)) << "a change is drawn";
            if (c.redraws)
                EXPECT_GT(kept->LayerPixelsDrawn(), 0u) << "the layer is drawn again";
            else
                EXPECT_EQ(kept->LayerPixelsDrawn(), 0u) << "the layer is only copied";
            if (mode != Mode::Whole && c.part) {
                EXPECT_LT(kept->LayerPixelsDrawn(), uint64_t(kW) * kH / 2) << "only where it changed";
                SDL_Rect area = kept->LastDrawnArea();
                EXPECT_LT(area.w * area.h, kW * kH / 2) << "and only that part of the screen";
            }
            ASSERT_TRUE(direct->Render(s.world, skip));
            SDL_Surface* a = kept->ReadPixels();
            SDL_Surface* b = direct->ReadPixels();
            ASSERT_TRUE(a && b);
            EXPECT_LE(MaxDifference(a, b), 1);
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
        EXPECT_EQ(kept->KeptLayers(), 1u);
    }
}

// A layer that does not fill the screen: moved by whole pixels it is only copied to its new
// place; so that a cut part shows, it is drawn again. A background edge between pixels is
// not sure to fill them, so the layer is no longer opaque: pixman blends it as a
// translucent one, SDL's own blitters cannot and draw it as any other subtree.
TEST(KeptLayers, ALayerMovedByWholePixelsIsOnlyCopied) {
    for (bool compose : {true, false}) {
        SCOPED_TRACE(compose ? "pixman" : "SDL's blitters");
        Scene s;
        s.back->SetKeptLayer(false);
        s.bar->SetAsFirstSibling();  // the layer is the last of its siblings
        s.stage->rect().sizeDelta = {70, 60};
        s.stage->rect().anchoredPosition = {20, 10};
        s.stage->GetComponent<Image>()->color = {0.9f, 0.8f, 0.7f, 1};  // its own opaque background
        s.label->rect().anchoredPosition = {4, 30};
        s.label->rect().sizeDelta = {60, 24};
        s.turned->rect().anchoredPosition = {40, 4};
        s.world.Step(0);
        auto kept = Renderer::CreateHeadless(kW, kH), direct = Renderer::CreateHeadless(kW, kH);
        ASSERT_TRUE(kept && direct);
        kept->SetCompositing(compose);
        direct->SetCompositing(compose);
        direct->SetKeptLayers(false);
        ASSERT_TRUE(kept->Render(s.world));
        ASSERT_TRUE(kept->Render(s.world));
        ASSERT_EQ(kept->KeptLayers(), 1u);
        enum Expect { Copied, Redrawn, NotKept };
        const Expect translucent = compose ? Redrawn : NotKept;
        struct Move {
            Vec2 to;
            Expect expect;
            Vec2 size{70, 60};
        } moves[] = {{{24, 8}, Copied},   {{-11, 8}, Redrawn}, {{-4, 8}, Redrawn},          {{30.5f, 12}, translucent},
                     {{33, 15}, Redrawn}, {{36, 13}, Copied},  {{36, 13}, Redrawn, {80, 70}}, {{20, 10}, Copied, {80, 70}}};
        for (const Move& m : moves) {
            SCOPED_TRACE(testing::Message() << m.to.x << "," << m.to.y << " " << m.size.x << "x" << m.size.y);
            s.stage->rect().anchoredPosition = m.to;
            s.stage->rect().sizeDelta = m.size;
            s.world.Step(0);
            ASSERT_TRUE(kept->Render(s.world));
            if (m.expect != NotKept) {
                EXPECT_EQ(kept->KeptLayers(), 1u);
            }
            if (m.expect == Redrawn)
                EXPECT_GT(kept->LayerPixelsDrawn(), 0u);
            else
                EXPECT_EQ(kept->LayerPixelsDrawn(), 0u) << "only a copy at the new place";
            ASSERT_TRUE(direct->Render(s.world));
            SDL_Surface* a = kept->ReadPixels();
            SDL_Surface* b = direct->ReadPixels();
            ASSERT_TRUE(a && b);
            EXPECT_LE(MaxDifference(a, b), 1);
            SDL_FreeSurface(a);
            SDL_FreeSurface(b);
        }
        // Translucent where it lies: kept by pixman, let go by SDL's blitters once unused.
        s.stage->GetComponent<Image>()->color = {0.9f, 0.8f, 0.7f, 0.5f};
        s.world.Step(0);
        for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(kept->Render(s.world));
        EXPECT_EQ(kept->KeptLayers(), compose ? 1u : 0u);
        ASSERT_TRUE(direct->Render(s.world));
        SDL_Surface* a = kept->ReadPixels();
        SDL_Surface* b = direct->ReadPixels();
        ASSERT_TRUE(a && b);
        EXPECT_LE(MaxDifference(a, b), 1);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

// On a GPU's renderer a layer without an opaque background is kept too: its picture holds
// premultiplied colours, blended over what lies below as the direct draw blends each piece.
// Needs a display with GL (the x11 run of this test; skipped without one).
TEST(KeptLayers, OnAGpuATranslucentLayerIsKeptAndLooksLikeADirectDraw) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");  // kept even on a GL that draws on the CPU
    Scene s;
    s.back->SetKeptLayer(false);  // the layer is the stage alone, its pieces translucent
    s.world.Step(0);
    auto kept = Renderer::CreateWindow("test", kW, kH, false), direct = Renderer::CreateWindow("test", kW, kH, false);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_TRUE(kept && direct);
    direct->SetKeptLayers(false);
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"first", [] {}},
        {"second", [] {}},
        {"bar moved over it", [&] { s.bar->rect().anchoredPosition = {9, 0}; }},
        {"child recoloured", [&] { s.piece->GetComponent<Image>()->color = {0.4f, 1, 1, 0.5f}; }},
        {"child moved", [&] { s.piece->rect().anchoredPosition = {30, 20}; }},
        {"text changed", [&] { s.label->GetComponent<Text>()->text = "Rooms"; }},
        {"layer moved", [&] { s.stage->rect().anchoredPosition = {5, 3}; }},
    };
    for (auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        s.world.Step(0);
        ASSERT_TRUE(kept->Render(s.world, true));
        direct->Render(s.world, true);  // kept as it was when nothing changed
        EXPECT_EQ(kept->KeptLayers(), std::string(c.name) == "first" ? 0u : 1u);
        SDL_Surface* a = kept->ReadPixels();
        SDL_Surface* b = direct->ReadPixels();
        ASSERT_TRUE(a && b);
        EXPECT_LE(MaxDifference(a, b), 1);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

}  // namespace
}  // namespace engine
