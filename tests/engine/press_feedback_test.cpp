// What a player sees of a control under the mouse and under a press, read from drawn pixels.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/contrast.h"

namespace engine {
namespace {

constexpr int kW = 120, kH = 120;

struct Px {
    uint8_t r, g, b;
    bool operator==(const Px&) const = default;
};

Color Of(Px p) { return {p.r / 255.f, p.g / 255.f, p.b / 255.f, 1}; }
double Contrast(Px a, Px b) { return ContrastRatio(RelativeLuminance(a.r, a.g, a.b), RelativeLuminance(b.r, b.g, b.b)); }

// A 120 x 120 screen: a background panel and, on it, a 40 x 40 button at (40, 40) with a
// label child in its middle. Points are screen pixels, y down.
class PressFeedbackTest : public ::testing::Test {
protected:
    PressFeedbackTest() : world({{kW, kH}, ATELIER_TEST_ASSETS, 1}) {
        Node* canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        background = Box(canvas, "Background", 0, 0, kW, kH);
        button = Box(canvas, "Button", 40, 40, 40, 40);
        button->AddComponent<Button>()->AddListener([this] { ++clicks; });
        label = Box(button, "Label", 10, 10, 20, 20);
        label->GetComponent<Image>()->color = {0, 0, 0, 1};
        renderer = Renderer::CreateHeadless(kW, kH);
    }
    ~PressFeedbackTest() override { SDL_FreeSurface(pixels); }

    // A box at (x, y) from the top left of its parent, in screen pixels.
    Node* Box(Node* parent, const char* name, float x, float y, float w, float h) {
        Node* n = parent->CreateChild(name).get();
        auto& rt = n->rect();
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.pivot = {0, 1};
        rt.anchoredPosition = {x, -y};
        rt.sizeDelta = {w, h};
        n->AddComponent<Image>();
        return n;
    }
    void Input(InputEvent::Kind kind, float x, float y) {
        world.PushInput({kind, {x, y}, {}, {}});
        world.Step(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
    }
    void Capture() {
        renderer->Render(world);
        SDL_FreeSurface(pixels);
        pixels = renderer->ReadPixels();
        ASSERT_NE(pixels, nullptr);
    }
    Px At(int x, int y) const {
        auto* p = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the row through the button's middle drawn in the label's black.
    int LabelWidth() const {
        int n = 0;
        for (int x = 0; x < kW; ++x) n += At(x, 60) == Px{0, 0, 0};
        return n;
    }

    World world;
    Node *background = nullptr, *button = nullptr, *label = nullptr;
    std::unique_ptr<Renderer> renderer;
    SDL_Surface* pixels = nullptr;
    int clicks = 0;
};

// Walking out from the button's edge along a row or column of the hovered frame: up to
// the last pixel that differs from the frame at rest is the hover frame. One of its pixels must stand
// 3:1 against what lies just outside it, and one against the button just inside it.
TEST_F(PressFeedbackTest, TheHoverFrameStandsOutOnPaleAndDarkArtAlike) {
    struct Case {
        const char* name;
        Px background, button;
    } cases[] = {
        {"pink on blush", {255, 217, 230}, {247, 168, 196}},
        {"white on white", {255, 255, 255}, {255, 255, 255}},
        {"plum on plum", {90, 61, 92}, {90, 61, 92}},
        {"grey on grey", {119, 119, 119}, {119, 119, 119}},
        {"pink on black", {0, 0, 0}, {247, 168, 196}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        background->GetComponent<Image>()->color = Of(c.background);
        button->GetComponent<Image>()->color = Of(c.button);
        Input(InputEvent::Kind::PointerMove, 5, 5);  // the mouse on the background only
        Capture();
        SDL_Surface* rest = SDL_DuplicateSurface(pixels);
        auto restAt = [&](int x, int y) {
            auto* p = static_cast<const uint8_t*>(rest->pixels) + y * rest->pitch + x * 4;
            return Px{p[0], p[1], p[2]};
        };
        Input(InputEvent::Kind::PointerMove, 45, 45);
        Capture();
        ASSERT_EQ(world.events().Hovered(), button->GetComponent<Button>());
        // Each edge of the button: a start just inside it and a step outwards.
        struct Walk {
            const char* edge;
            int x, y, dx, dy;
        } walks[] = {{"left", 40, 60, -1, 0}, {"right", 79, 60, 1, 0}, {"top", 60, 40, 0, -1}, {"bottom", 60, 79, 0, 1}};
        for (const Walk& w : walks) {
            SCOPED_TRACE(w.edge);
            Px inside = At(w.x, w.y);
            // The frame reaches to the last changed pixel within 16 of the edge (a band
            // of the background's own colour changes nothing where it lies).
            std::vector<Px> frame;
            int last = 0;
            for (int i = 1; i <= 16; ++i) {
                Px p = At(w.x + i * w.dx, w.y + i * w.dy);
                frame.push_back(p);
                if (!(p == restAt(w.x + i * w.dx, w.y + i * w.dy))) last = i;
            }
            ASSERT_GT(last, 0) << "no hover frame outside the button";
            ASSERT_LT(last, 16) << "the frame runs on";
            frame.resize(last);
            Px outside = At(w.x + (last + 1) * w.dx, w.y + (last + 1) * w.dy);
            double againstOutside = 0, againstInside = 0;
            for (Px p : frame) {
                againstOutside = std::max(againstOutside, Contrast(p, outside));
                againstInside = std::max(againstInside, Contrast(p, inside));
            }
            EXPECT_GE(againstOutside, 3.0);
            EXPECT_GE(againstInside, 3.0);
        }
        SDL_FreeSurface(rest);
    }
    // The mouse gone, the frame goes.
    Input(InputEvent::Kind::PointerLeave, 0, 0);
    Capture();
    EXPECT_EQ(At(38, 60), At(20, 60));
}

// The press is drawn (the button and its label shrink, then spring back within 150 ms)
// but never moves the button's hit area: a release at its very edge still clicks.
TEST_F(PressFeedbackTest, APressShrinksTheDrawingNotTheHitAreaAndSpringsBackWithin150Ms) {
    Capture();
    const int restWidth = LabelWidth();
    ASSERT_EQ(restWidth, 20);
    const Rect hit = button->ScreenRect();
    Input(InputEvent::Kind::PointerDown, 41, 60);  // one pixel inside the left edge
    Frames(6);
    Capture();
    EXPECT_LT(LabelWidth(), restWidth) << "held: drawn smaller";
    // About the button's middle (60, 60): the label keeps equal margins on every side.
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (At(x, y) == Px{0, 0, 0}) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                         bottom = std::max(bottom, y);
    EXPECT_NEAR((left + right) / 2.0, 59.5, 1.0);
    EXPECT_NEAR((top + bottom) / 2.0, 59.5, 1.0);
    EXPECT_NEAR(button->DrawScale(), Button::kPressScale, 1e-4f);
    EXPECT_EQ(button->ScreenRect().w, hit.w) << "the layout never sees the press";
    Input(InputEvent::Kind::PointerUp, 41, 60);
    EXPECT_EQ(clicks, 1) << "released at the edge it was pressed at";
    Frames(9);  // 150 ms
    Capture();
    EXPECT_EQ(button->DrawScale(), 1.f);
    EXPECT_EQ(LabelWidth(), restWidth);
    EXPECT_LT(Button::kPressInSeconds + Button::kReleaseSeconds, 0.15f);
}

// A tap quicker than the press-in springs back from where the press got to, overshoots a
// little (the bounce) and comes to rest at full size.
TEST_F(PressFeedbackTest, AQuickTapBouncesFromWhereThePressGotTo) {
    Input(InputEvent::Kind::PointerDown, 60, 60);
    world.Step(1.f / 120.f);
    const float pressed = button->DrawScale();
    ASSERT_LT(pressed, 1.f);
    ASSERT_GT(pressed, Button::kPressScale);
    Input(InputEvent::Kind::PointerUp, 60, 60);
    EXPECT_LE(button->DrawScale(), pressed + 1e-4f) << "no jump back to full size";
    float highest = 0;
    for (int i = 0; i < 9; ++i) {
        Frames(1);
        highest = std::max(highest, button->DrawScale());
    }
    EXPECT_GT(highest, 1.f) << "springs past full size";
    EXPECT_EQ(button->DrawScale(), 1.f);
}

// A node drawn scaled inside another drawn scaled (a cell's lock button while the cell
// bounces) is scaled by both, about its own centre as the outer scale moved it.
TEST_F(PressFeedbackTest, DrawScalesInsideDrawScalesCompose) {
    label->SetActive(false);
    Node* dot = Box(button, "Dot", 0, 0, 20, 20);  // (40, 40) to (60, 60)
    dot->GetComponent<Image>()->color = {0, 0, 0, 1};
    button->SetDrawScale(0.5f);  // about (60, 60): the dot to (50, 50)-(60, 60)
    dot->SetDrawScale(0.5f);     // about (55, 55): to (52.5, 52.5)-(57.5, 57.5)
    world.Step(0);
    Capture();
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (At(x, y) == Px{0, 0, 0}) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                         bottom = std::max(bottom, y);
    EXPECT_NEAR(left, 52.5, 1);
    EXPECT_NEAR(right + 1, 57.5, 1);
    EXPECT_NEAR(top, 52.5, 1);
    EXPECT_NEAR(bottom + 1, 57.5, 1);
}

// Scales no tween makes: one that is no number draws the button as if unset, zero hides it.
TEST_F(PressFeedbackTest, ADrawScaleThatIsNoNumberDrawsAtFullSizeAndZeroDrawsNothing) {
    struct Case {
        const char* name;
        float scale;
        int width;
    } cases[] = {{"not a number", std::nanf(""), 20}, {"infinite", INFINITY, 20}, {"zero", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetDrawScale(c.scale);
        world.Step(0);
        Capture();
        EXPECT_EQ(LabelWidth(), c.width);
    }
}

// Every way a press can go: a key's press bounces too; a drag off the button or someone
// killing the node's tweens never leaves it drawn shrunk.
TEST_F(PressFeedbackTest, EveryPressEndsDrawnAtFullSize) {
    auto down = [&] {
        Input(InputEvent::Kind::PointerDown, 60, 60);
        Frames(2);
    };
    struct Case {
        const char* name;
        std::function<void()> press, end;
    } cases[] = {
        {"a key on the focused button",
         [&] {
             world.events().navigation().Focus(button->GetComponent<Button>());
             world.PushInput({InputEvent::Kind::Key, {}, {}, "Return"});
             world.Step(0);
             Frames(1);
         },
         [] {}},
        {"a press dragged off and released elsewhere", down,
         [&] {
             Input(InputEvent::Kind::PointerMove, 110, 110);
             Input(InputEvent::Kind::PointerUp, 110, 110);
         }},
        {"a held press whose tweens are killed", down, [&] { world.tweens().Kill(button); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press();
        EXPECT_LT(button->DrawScale(), 1.f) << "the press shows at once";
        c.end();
        Frames(9);
        EXPECT_EQ(button->DrawScale(), 1.f);
        if (world.events().PointerHeld()) Input(InputEvent::Kind::PointerUp, 110, 110);
        Frames(9);
    }
    EXPECT_EQ(clicks, 1) << "only the key clicked";
}

}  // namespace
}  // namespace engine
