// Drawing small scenes headless and in a window, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <functional>

#include <SDL.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Builds small node trees in a World, renders them and checks the frame read back as an SDL
// surface. In the fixture, Box adds nodes, Draw steps the world so that layout is current and then
// calls Capture, and At and Is sample the shared `pixels` that Capture replaces. A change to a
// node is normally followed by a Step before the next render. Later tests compare two frames of
// one scene, drawn by different routes, through MaxDifference or row by row. Tests that need
// another screen size or a fresh scene make their own World.
constexpr int kW = 100, kH = 100;
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Channels are ints so that sums and differences do not wrap and a failing check prints numbers,
// where uint8_t would print characters.
struct Rgba {
    int r, g, b, a;
};

// A solid sprite of w x h whose left half is `left` and right half `right`.
SpritePtr TwoTone(int w, int h, SDL_Color left, SDL_Color right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // An odd width gives the spare column to the right half: w = 5 splits into 2 and 3.
    SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
    // The surface is handed over to the Sprite and is not freed here.
    return std::make_shared<Sprite>("twotone", s);
}

// A 100 x 100 screen with one canvas; boxes are placed in canvas units from the bottom left.
class RenderTest : public ::testing::Test {
protected:
    // The screen is as large as the renderer's output and the canvas has no CanvasScaler, so one
    // canvas unit is one pixel and Box and At can share their numbers.
    RenderTest() : world({{kW, kH}, ATELIER_TEST_ASSETS, 1}) {
        canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        renderer = Renderer::CreateHeadless(kW, kH);
    }

    // With anchors and pivot at the bottom left, anchoredPosition is the box's lower left corner
    // measured from its parent's. A test that moves the pivot afterwards has to move
    // anchoredPosition too, or the box shifts. A Clear colour makes a box that only positions or
    // clips its children.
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

    // Lays out, draws and reads back the frame.
    void Draw() {
        world.Step(0);
        Capture();
    }
    // Draws and reads back without stepping the world.
    void Capture() {
        renderer->Render(world);
        // Frees the frame of the previous capture; SDL accepts null here, which is the case the
        // first time.
        SDL_FreeSurface(pixels);
        pixels = renderer->ReadPixels();
        // A failed ASSERT returns from Capture only, so the calling test carries on.
        ASSERT_NE(pixels, nullptr);
    }

    // Pixel at canvas point (x, y), y up from the bottom of the screen.
    Rgba At(int x, int y) const {
        // Surface rows run downwards, so canvas y = 0 is row 99 and y = 99 is row 0.
        auto* p = static_cast<const uint8_t*>(pixels->pixels) + (kH - 1 - y) * pixels->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares colour only, not alpha, within 2 per channel. The wanted value is truncated: 0.5
    // becomes 127, so 125 to 129 pass.
    bool Is(int x, int y, Color c) const {
        Rgba p = At(x, y);
        auto near = [](int v, float f) { return std::abs(v - int(f * 255)) <= 2; };
        return near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
    }

    ~RenderTest() override { SDL_FreeSurface(pixels); }

    World world;
    Node* canvas = nullptr;
    std::unique_ptr<Renderer> renderer;
    SDL_Surface* pixels = nullptr;
};

TEST_F(RenderTest, RectsLandWhereLaidOutAndLaterSiblingsDrawOnTop) {
    // Red spans x 10 to 40 and green 30 to 60, so x = 35 lies in the overlap, where the drawing
    // order decides.
    Box(canvas, "Red", {10, 10, 30, 20}, kRed);
    Box(canvas, "Green", {30, 10, 30, 20}, kGreen);
    Draw();
    EXPECT_TRUE(Is(15, 20, kRed));
    EXPECT_TRUE(Is(35, 20, kGreen)) << "the later sibling covers the overlap";
    EXPECT_TRUE(Is(55, 20, kGreen));
    EXPECT_FALSE(Is(15, 35, kRed)) << "above the red box is background";
    EXPECT_FALSE(Is(65, 20, kGreen));
    Rgba bg = At(90, 90);
    EXPECT_EQ(bg.a, 255) << "the screen is cleared to an opaque background";
}

TEST_F(RenderTest, HiddenThingsDrawNothing) {
    Node* group = Box(canvas, "Group", {0, 0, 50, 50}, kRed);
    // The group's alpha has to hide both the group's own image and its child, probed at (5, 5) and
    // (15, 15).
    group->AddComponent<CanvasGroup>()->alpha = 0;
    Box(group, "Child", {10, 10, 10, 10}, kGreen);
    Box(canvas, "Inactive", {60, 60, 20, 20}, kBlue)->SetActive(false);
    Box(canvas, "Disabled", {60, 10, 20, 20}, kBlue)->GetComponent<Image>()->enabled = false;
    Node* dead = Box(canvas, "Destroyed", {10, 60, 20, 20}, kBlue);
    // Stepping before Destroy gives the doomed node a layout, and Capture is used instead of Draw
    // because another step would end the frame and take the node out of the tree.
    world.Step(0);
    dead->Destroy();  // still in the tree until the end of the frame, yet never drawn
    Capture();
    Rgba bg = At(95, 95);
    // The points are the group itself, its child, then the inactive, disabled and destroyed boxes.
    // Each must equal the background, sampled where no box was placed.
    for (auto [x, y] : {std::pair{5, 5}, {15, 15}, {70, 70}, {70, 20}, {20, 70}}) {
        Rgba p = At(x, y);
        EXPECT_TRUE(p.r == bg.r && p.g == bg.g && p.b == bg.b) << "at " << x << "," << y;
    }
}

TEST_F(RenderTest, GroupAlphaAndColourAlphaMultiply) {
    // Only carries the CanvasGroup: it is 1 x 1 and clear, and its children are drawn outside it
    // because it has no mask.
    Node* group = Box(canvas, "Group", {0, 0, 1, 1}, Color::Clear());
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box(group, "Half", {10, 10, 20, 20}, {1, 1, 1, 1});
    Box(group, "Quarter", {50, 10, 20, 20}, {1, 1, 1, 0.5f});
    Draw();
    Rgba bg = At(90, 90), half = At(20, 20), quarter = At(60, 20);
    // White over the background moves each channel towards 255 by the combined alpha. A background
    // red of 55 would give 155 at 0.5, and 105 at 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(half.r, bg.r + (255 - bg.r) * 0.5, 3);
    EXPECT_NEAR(quarter.r, bg.r + (255 - bg.r) * 0.25, 3);
}

TEST_F(RenderTest, TiledRepeatsAtNativeSizeWhereSimpleStretches) {
    SpritePtr tone = TwoTone(8, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
    Image* tiled = Box(canvas, "Tiled", {0, 0, 32, 8}, Color::White())->GetComponent<Image>();
    tiled->sprite = tone;
    tiled->type = Image::Type::Tiled;
    Image* simple = Box(canvas, "Simple", {0, 50, 32, 8}, Color::White())->GetComponent<Image>();
    simple->sprite = tone;
    Draw();
    // Four 8-pixel tiles fill the width of 32. Within a tile columns 0 to 3 are red and 4 to 7
    // green, so offsets 1 and 6 stay clear of the seam.
    for (int tile = 0; tile < 4; ++tile) {
        EXPECT_TRUE(Is(tile * 8 + 1, 4, kRed)) << "tile " << tile;
        EXPECT_TRUE(Is(tile * 8 + 6, 4, kGreen)) << "tile " << tile;
    }
    // Stretched four times, red covers x 0 to 16 and green the rest. x = 14 tells the two modes
    // apart, since it would be green in the tiled picture.
    EXPECT_TRUE(Is(9, 54, kRed));
    EXPECT_TRUE(Is(14, 54, kRed));
    EXPECT_TRUE(Is(20, 54, kGreen));
}

TEST_F(RenderTest, MasksClipChildrenAndNest) {
    Node* outer = Box(canvas, "Outer", {0, 0, 60, 60}, Color::Clear());
    outer->AddComponent<RectMask>();
    // In canvas units the outer mask covers 0 to 60 and the inner one 20 to 80, leaving 20 to 60
    // on both axes. The child starts at 20 - 20 = 0 and covers the whole screen, so only the masks
    // can hide it.
    Node* inner = Box(outer, "Inner", {20, 20, 60, 60}, Color::Clear());
    inner->AddComponent<RectMask>();
    Box(inner, "Child", {-20, -20, 100, 100}, kRed);
    Draw();
    EXPECT_TRUE(Is(30, 30, kRed)) << "inside both masks";
    EXPECT_FALSE(Is(10, 10, kRed)) << "inside the outer mask only";
    EXPECT_FALSE(Is(70, 70, kRed)) << "inside the inner mask only";
    EXPECT_FALSE(Is(90, 90, kRed)) << "outside both";
}

TEST_F(RenderTest, RotationTurnsAroundThePivot) {
    Node* bar = Box(canvas, "Bar", {0, 0, 60, 10}, kBlue);
    auto& rt = bar->rect();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {0, 0};
    // The 60 x 10 bar is centred on (50, 50). A quarter turn makes it span x 45 to 55 and y 20 to
    // 80, which holds (50, 75) and leaves (75, 50) empty.
    rt.localEulerAngles.z = 90;
    Draw();
    EXPECT_TRUE(Is(50, 75, kBlue)) << "a horizontal bar turned upright";
    EXPECT_TRUE(Is(50, 25, kBlue));
    EXPECT_FALSE(Is(75, 50, kBlue));
}

TEST_F(RenderTest, FarAwayAndGiganticQuadsNeverReachSdl) {
    // SDL's software renderer does its rect maths in int and turns a rotated copy into a
    // surface of the quad's size: such quads must be cut before they get there.
    SpritePtr tone = TwoTone(8, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
    // The first value is 2^31, one more than a 32-bit int can hold, the second is the lowest such
    // int, and 3e38 is close to the largest float, so doubling it overflows to infinity.
    for (float at : {2147483648.f, -2147483648.f, 3e38f}) {
        for (float rot : {0.f, 30.f}) {
            Node* far = Box(canvas, "Far", {at, at, 40, 40}, Color::White());
            far->GetComponent<Image>()->sprite = tone;
            far->rect().localEulerAngles.z = rot;
            // Has no sprite, so plain fills are tried at the same extremes as pictures, in the
            // opposite vertical direction.
            Box(canvas, "FarFill", {at, -at, 40, 40}, kBlue)->rect().localEulerAngles.z = rot;
        }
    }
    // Covers the screen, but turned it would make SDL allocate gigabytes.
    Node* giant = Box(canvas, "Giant", {-5e5f, -5e5f, 1e6f, 1e6f}, Color::White());
    giant->GetComponent<Image>()->sprite = tone;
    // The turn is about the quad's bottom left corner, yet the quad still holds the screen: the
    // screen's corner lies at about (683000, 183000) along the quad's own axes, inside its side of
    // 1000000. So it cannot be dropped merely for being off screen.
    giant->rect().localEulerAngles.z = 30;
    // Half on screen: still drawn.
    Box(canvas, "Edge", {-20, 10, 40, 20}, kRed);
    Draw();
    EXPECT_TRUE(Is(10, 20, kRed)) << "a quad partly on screen is drawn";
    Rgba bg = At(95, 95);
    Rgba p = At(60, 60);
    EXPECT_TRUE(p.r == bg.r && p.g == bg.g && p.b == bg.b) << "the giant quad is not drawn";
}

TEST_F(RenderTest, TurnedAndMirroredPicturesKeepTheirOrientation) {
    SpritePtr tone = TwoTone(8, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
    Node* mirrored = Box(canvas, "Mirrored", {10, 10, 20, 20}, Color::White());
    mirrored->GetComponent<Image>()->sprite = tone;
    mirrored->rect().pivot = {0.5f, 0.5f};
    mirrored->rect().anchoredPosition = {20, 20};
    // Flipped about its centre at x = 20, the box still spans 10 to 30, but the picture's green
    // right half now fills 10 to 20. Hence green at 13 and red at 27.
    mirrored->rect().localScale = {-1, 1, 1};
    Node* turned = Box(canvas, "Turned", {60, 60, 20, 20}, Color::White());
    turned->GetComponent<Image>()->sprite = tone;
    turned->rect().pivot = {0.5f, 0.5f};
    // The centre of the 60 to 80 box, so that moving the pivot leaves the box where it was.
    turned->rect().anchoredPosition = {70, 70};
    turned->rect().localEulerAngles.z = 90;  // anticlockwise: the left half ends up at the bottom
    Draw();
    EXPECT_TRUE(Is(13, 20, kGreen));
    EXPECT_TRUE(Is(27, 20, kRed));
    EXPECT_TRUE(Is(70, 63, kRed));
    EXPECT_TRUE(Is(70, 77, kGreen));
}

TEST_F(RenderTest, PreserveAspectLetterboxesAroundThePivot) {
    Node* node = Box(canvas, "Wide", {40, 40, 40, 40}, Color::White());
    node->rect().pivot = {0.5f, 0.5f};  // centred on 40, 40
    Image* img = node->GetComponent<Image>();
    img->sprite = TwoTone(20, 10, {255, 0, 0, 255}, {255, 0, 0, 255});
    // The box spans 20 to 60 on both axes. A 2:1 picture fits it at 40 x 20, covering y 30 to 50,
    // so 22 and 57 are inside the box but outside the picture.
    img->preserveAspect = true;
    Draw();
    EXPECT_TRUE(Is(40, 40, kRed));
    EXPECT_FALSE(Is(40, 22, kRed)) << "the band below the 2:1 picture stays empty";
    EXPECT_FALSE(Is(40, 57, kRed)) << "and so does the band above";
}

// A covering picture fills its whole rect keeping its shape; the pivot picks the part kept.
TEST_F(RenderTest, CoverFillsTheRectAndCutsAroundThePivot) {
    struct Case {
        const char* name;
        Vec2 pivot;
        bool wide;  // a 2:1 picture (red left, green right), else 1:2 (red top, green bottom)
        // One probe falls in each half of the box: x = 30 and 70 for a wide picture, y = 70 and 30
        // for a tall one. Both show the same colour when the pivot keeps one end of the picture.
        Color first, second;  // at a quarter and three quarters across (wide) or down (tall)
    };
    // Covering an 80 x 80 box, the 2:1 picture is 160 x 80 and half of its width is cut. Pivot x 0
    // keeps 0 to 80, all red; 0.5 keeps 40 to 120, with the seam in the middle of the box; 1 keeps
    // 80 to 160, all green.
    const Case cases[] = {
        {"wide, kept at the left", {0, 0.5f}, true, kRed, kRed},
        {"wide, centred", {0.5f, 0.5f}, true, kRed, kGreen},
        {"wide, kept at the right", {1, 0.5f}, true, kGreen, kGreen},
        {"tall, kept at the top", {0.5f, 1}, false, kRed, kRed},
        {"tall, kept at the bottom", {0.5f, 0}, false, kGreen, kGreen},
    };
    Node* node = Box(canvas, "Cover", {10, 10, 80, 80}, Color::White());
    Image* img = node->GetComponent<Image>();
    img->cover = true;
    img->preserveAspect = true;  // cover wins
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpritePtr pic = TwoTone(20, 10, {255, 0, 0, 255}, {0, 255, 0, 255});
        if (!c.wide) {  // the same halves one above the other
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 20, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Rect top{0, 0, 10, 10}, bottom{0, 10, 10, 10};
            SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
            SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 0, 255, 0, 255));
            pic = std::make_shared<Sprite>("bands", s);
        }
        img->sprite = pic;
        // The pivot only picks the part: keep the box where it is.
        node->rect().pivot = c.pivot;
        // The pivot point of a box spanning 10 to 90: a pivot of 0 gives 10, 0.5 gives 50 and 1
        // gives 90.
        node->rect().anchoredPosition = {10 + 80 * c.pivot.x, 10 + 80 * c.pivot.y};
        Draw();
        if (c.wide) {
            EXPECT_TRUE(Is(30, 50, c.first));
            EXPECT_TRUE(Is(70, 50, c.second));
        } else {
            EXPECT_TRUE(Is(50, 70, c.first));
            EXPECT_TRUE(Is(50, 30, c.second));
        }
        for (Vec2 corner : {Vec2{12, 12}, Vec2{87, 87}, Vec2{12, 87}, Vec2{87, 12}})
            EXPECT_FALSE(Is(int(corner.x), int(corner.y), Color::Black())) << "no band is left empty";
    }
}

TEST_F(RenderTest, UnloadedSpriteShowsNothingRatherThanAPlainRect) {
    Image* img = Box(canvas, "Pic", {10, 10, 20, 20}, Color::White())->GetComponent<Image>();
    img->sprite = TwoTone(4, 4, {0, 0, 255, 255}, {0, 0, 255, 255});
    Draw();
    ASSERT_TRUE(Is(20, 20, kBlue));
    // The image still holds its sprite, which now has no pixels. That must not be mistaken for an
    // image without a sprite, which is drawn as a plain rect in its colour.
    img->sprite->Unload();
    Draw();
    EXPECT_FALSE(Is(20, 20, kBlue));
    EXPECT_FALSE(Is(20, 20, Color::White()));
}

TEST_F(RenderTest, CanvasScalerMapsReferenceUnitsToPixels) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // 200 units over 100 pixels give a factor of 0.5, so the box at 100 to 200 units lands on
    // pixels 50 to 100.
    scaler->referenceResolution = {200, 200};  // half the pixels per unit
    Box(canvas, "Red", {100, 100, 100, 100}, kRed);
    Draw();
    EXPECT_TRUE(Is(75, 75, kRed));
    EXPECT_FALSE(Is(25, 25, kRed));
}

TEST_F(RenderTest, TextDrawsLatinAndChineseGlyphs) {
    Node* label = Box(canvas, "Label", {0, 30, 100, 40}, Color::Clear());
    Text* text = label->AddComponent<Text>();
    text->text = "Hello 你好";
    text->fontSize = 16;
    text->color = kGreen;
    text->alignment = TextAnchor::MiddleLeft;
    Draw();
    float width = text->PreferredWidth();
    // Keeps the ranges below wide enough to mean something: at a width of 20 or less the last
    // fifth would be about four columns.
    ASSERT_GT(width, 20);
    // The Chinese part is the last two glyphs: look for ink in the last fifth of the line.
    auto inked = [&](int x0, int x1) {
        // Counts pixels of nearly full green only, so the blended edges of glyphs are left out.
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 30; y < 70; ++y) n += Is(x, y, kGreen) ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(0, int(width * 0.4f)), 5);
    EXPECT_GT(inked(int(width * 0.8f), int(width) + 1), 5);
    // Leaves a margin of 3 pixels past the measured width before any ink counts as an overrun.
    EXPECT_EQ(inked(int(width) + 3, 100), 0) << "nothing drawn past the measured width";
}

TEST_F(RenderTest, EmojiKeepTheirColoursInTintedText) {
    Node* label = Box(canvas, "Label", {0, 30, 100, 40}, Color::Clear());
    Text* text = label->AddComponent<Text>();
    text->text = "a😀";
    text->fontSize = 30;
    text->color = kBlue;
    text->alignment = TextAnchor::MiddleLeft;
    Draw();
    int yellow = 0, blue = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 30; y < 70; ++y) {
            Rgba p = At(x, y);
            // Multiplying by pure blue would leave no red or green, so a pixel high in both can
            // only come from a glyph drawn without the text's tint.
            yellow += p.r > 180 && p.g > 140 && p.b < 100 ? 1 : 0;
            blue += Is(x, y, kBlue) ? 1 : 0;
        }
    EXPECT_GT(yellow, 40) << "the face is drawn in its own yellow, not in the text's blue";
    EXPECT_GT(blue, 5) << "the letter still takes the text's colour";
}

TEST_F(RenderTest, TheLaidOutTextRectHoldsTheDrawnGlyphs) {
    struct Case {
        const char* name;
        Rect box;
        TextAnchor align;
        bool wrap, bestFit;
        const char* text;
        // Whether the laid-out rect stays within the box. Only the line that neither wraps nor
        // shrinks spills out.
        bool fitsBox;
    } cases[] = {
        {"centred", {10, 30, 80, 40}, TextAnchor::MiddleCenter, true, false, "Hi there", true},
        {"right, bottom", {10, 30, 80, 40}, TextAnchor::LowerRight, true, false, "Hi", true},
        {"one line wider than its box", {30, 40, 40, 20}, TextAnchor::MiddleCenter, false, false, "Thanks for", false},
        {"shrunk to fit", {30, 40, 40, 20}, TextAnchor::MiddleCenter, false, true, "Thanks", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* label = Box(canvas, "Label", c.box, Color::Clear());
        Text* text = label->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = 16;
        text->color = kGreen;
        text->alignment = c.align;
        text->wrap = c.wrap;
        text->bestFit = c.bestFit;
        Draw();
        Rect laid = text->LaidOutRect();  // local space: origin at the box's bottom left
        // Moves the rect from the label's space to the canvas, where the drawn pixels are
        // measured.
        laid.x += c.box.x, laid.y += c.box.y;
        // Inverted bounds: the first inked pixel sets all four, and maxX stays at -1 when nothing
        // was drawn, which the assertion below catches.
        int minX = kW, maxX = -1, minY = kH, maxY = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (At(x, y).g > 128 && At(x, y).r < 100) minX = std::min(minX, x), maxX = std::max(maxX, x),
                                                          minY = std::min(minY, y), maxY = std::max(maxY, y);
        ASSERT_GE(maxX, 0) << "nothing drawn";
        // The slack of 1.5 allows for blended glyph edges and for rounding to whole pixels.
        EXPECT_GE(minX, laid.x - 1.5f);
        EXPECT_LE(maxX, laid.x + laid.w + 1.5f);
        EXPECT_GE(minY, laid.y - 1.5f);
        EXPECT_LE(maxY, laid.y + laid.h + 1.5f);
        // The checks above would also pass for a rect that is far too large; this one limits how
        // much wider than the ink it may be.
        EXPECT_LT(laid.w - float(maxX - minX), 6) << "the rect hugs the line";
        bool inside = laid.x >= c.box.x - 0.5f && laid.x + laid.w <= c.box.x + c.box.w + 0.5f &&
                      laid.y >= c.box.y - 0.5f && laid.y + laid.h <= c.box.y + c.box.h + 0.5f;
        EXPECT_EQ(inside, c.fitsBox);
        // Each case adds its own label, so the old one has to go or its ink would be counted in
        // the next case.
        label->Destroy();
    }
}

TEST_F(RenderTest, SubtreeCaptureUsesItsOwnOrigin) {
    Box(canvas, "Elsewhere", {0, 0, 40, 40}, kBlue);
    Node* room = Box(canvas, "Room", {50, 50, 40, 40}, kRed);
    Box(room, "Item", {0, 0, 10, 10}, kGreen);
    // Layout must exist before the capture, as RenderToSurface is given the world without a step
    // of its own in between.
    world.Step(0);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 24, SDL_PIXELFORMAT_RGB24);
    // Screen top left of the room: x 50, y 100 - 90 = 10.
    ASSERT_TRUE(RenderToSurface(world, room, shot, {50, 10}));
    // Reads three bytes per pixel, since the target is RGB24, and takes y downwards from the top
    // of the shot.
    auto px = [&](int x, int y) {
        auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 3;
        return Rgba{p[0], p[1], p[2], 255};
    };
    EXPECT_EQ(px(20, 5).r, 255);  // the room's own colour
    // The 10 x 10 item sits at the bottom left of the 40 x 40 room, on columns 0 to 9 and rows 30
    // to 39 of the shot.
    EXPECT_EQ(px(5, 35).g, 255);  // its item at its bottom left
    EXPECT_EQ(px(5, 35).r, 0);
    SDL_FreeSurface(shot);
}

// A full-screen picture drawn over a green screen that must still show through, by why.
TEST_F(RenderTest, WhatShowsThroughACoverIsStillDrawn) {
    struct Case {
        const char* name;
        SDL_Color right;   // the picture's right half (its left half is opaque red)
        float alpha;       // tint alpha
        float turn;        // degrees
        bool masked;       // inside a mask over the bottom half of the screen only
        float shiftX;      // the cover moved right by this much
        Vec2 probe;        // a point where green must show (canvas units, y up)
    } cases[] = {
        {"transparent pixels", {0, 0, 255, 0}, 1, 0, false, 0, {75, 50}},
        {"faded", {255, 0, 0, 255}, 0.5f, 0, false, 0, {25, 50}},
        {"turned", {255, 0, 0, 255}, 1, 10, false, 0, {2, 2}},
        {"masked", {255, 0, 0, 255}, 1, 0, true, 0, {25, 75}},
        {"not covering", {255, 0, 0, 255}, 1, 0, false, 10, {5, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per case keeps one cover from lying over the next. The fixture's renderer and
        // `pixels` are reused so that At can read the result.
        World w({{kW, kH}, ATELIER_TEST_ASSETS, 1});
        Node* root = w.CreateNode("Canvas").get();
        root->AddComponent<Canvas>();
        Box(root, "Green", {0, 0, kW, kH}, kGreen);
        Node* parent = root;
        if (c.masked) {
            // Covers y 0 to 50, so the probe at y = 75 lies above the part of the cover that may
            // be drawn.
            parent = Box(root, "Mask", {0, 0, kW, kH / 2}, Color::Clear());
            parent->AddComponent<RectMask>();
        }
        Node* cover = Box(parent, "Cover", {c.shiftX, 0, kW, kH}, {1, 1, 1, c.alpha});
        cover->GetComponent<Image>()->sprite = TwoTone(kW, kH, {255, 0, 0, 255}, c.right);
        cover->rect().pivot = {0.5f, 0.5f};
        // The centre of the cover, so the turn is about the middle of the screen when there is no
        // shift. At 10 degrees the point (2, 2) lies about 55.6 left of centre along the cover's
        // own axes, past its half width of 50.
        cover->rect().anchoredPosition = {c.shiftX + kW / 2.f, kH / 2.f};
        cover->rect().localEulerAngles.z = c.turn;
        w.Step(0);
        renderer->Render(w);
        SDL_FreeSurface(pixels);
        pixels = renderer->ReadPixels();
        ASSERT_NE(pixels, nullptr);
        Rgba p = At(int(c.probe.x), int(c.probe.y));
        // The limit has to admit the faded case, where half of the green, about 127, comes
        // through.
        EXPECT_GT(p.g, 100) << "green at " << c.probe.x << "," << c.probe.y;
    }
}

TEST_F(RenderTest, ThingsPartlyOffTheScreenAreDrawn) {
    // Each box hangs 20 of its 30 units over one edge and leaves 10 on screen, where the probes at
    // 5 and 95 fall.
    Box(canvas, "Left", {-20, 40, 30, 10}, kRed);
    Box(canvas, "Right", {90, 40, 30, 10}, kRed);
    Box(canvas, "Bottom", {40, -20, 10, 30}, kRed);
    Box(canvas, "Top", {40, 90, 10, 30}, kRed);
    Draw();
    for (auto [x, y] : {std::pair{5, 45}, {95, 45}, {45, 5}, {45, 95}}) EXPECT_TRUE(Is(x, y, kRed)) << x << "," << y;
}

TEST_F(RenderTest, AnUnchangedFrameIsNotDrawnAgain) {
    Node* box = Box(canvas, "Box", {10, 10, 30, 30}, kRed);
    Node* pic = Box(canvas, "Picture", {50, 50, 20, 20}, Color::White());
    SpritePtr tone = TwoTone(4, 4, {255, 0, 0, 255}, {0, 255, 0, 255});
    pic->GetComponent<Image>()->sprite = tone;
    world.Step(0);
    // With true as second argument Render may skip an unchanged frame, and its result says whether
    // it drew.
    EXPECT_TRUE(renderer->Render(world, true)) << "the first frame";
    EXPECT_FALSE(renderer->Render(world, true)) << "nothing changed";
    // The changes add up in this order. The box is recoloured and moved before it is hidden,
    // because later changes to a hidden box would not show.
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"colour", [&] { box->GetComponent<Image>()->color = kBlue; }},
        {"moved", [&] { box->rect().anchoredPosition = {12, 10}; }},
        {"hidden", [&] { box->SetActive(false); }},
        {"other picture", [&] { pic->GetComponent<Image>()->sprite = TwoTone(4, 4, {0, 0, 255, 255}, {0, 255, 0, 255}); }},
        {"screen resized", [&] { world.SetScreenSize({kW, kH / 2}); }},
        {"uncovered window", [&] { renderer->Invalidate(); }},
    };
    // A change has to cause exactly one new frame: the first render draws it and the second finds
    // nothing left to do.
    for (auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        world.Step(0);
        EXPECT_TRUE(renderer->Render(world, true));
        EXPECT_FALSE(renderer->Render(world, true));
    }
    world.SetScreenSize({kW, kH});
    world.Step(0);
    // Brings the renderer up to date at the restored size, so that the capture is the only reason
    // left for the redraw expected at the end.
    renderer->Render(world, true);
    SDL_Surface* shot = renderer->Capture(world, pic, {0, 0}, kW, kH);  // draws over the frame
    ASSERT_NE(shot, nullptr);
    SDL_FreeSurface(shot);
    EXPECT_TRUE(renderer->Render(world, true)) << "after a capture on the same renderer";
}

// Gradients in every channel, alpha included, so rounding differences would show.
SpritePtr Gradient(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // Both sides must be at least 2, because w - 1, h - 1 and w + h - 2 are divisors. For
            // w = 23, column 11 gets red 127 and alpha 147, and column 22 gets 255 for both.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t((x + y) * 127 / (w + h - 2));
            p[3] = uint8_t(40 + (x * 215) / (w - 1));
        }
    return std::make_shared<Sprite>("gradient", s);
}

// A frame that changed in a part draws that part only, and looks like a whole new frame:
// headless and in a (software) window, with pictures scaled at uneven ratios that the
// changed part cuts, tinted or not, partly off the screen, lit under the mouse.
TEST_F(RenderTest, AChangedPartIsDrawnAloneAndLooksLikeAWholeFrame) {
    // SDL reads this hint when its video part starts, so it has to be set before a window is
    // created.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // no display needed
    SpritePtr backdrop = Gradient(37, 23), small = Gradient(23, 17);
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        auto make = [&] {
            auto r = window ? Renderer::CreateWindow("test", kW, kH, false) : Renderer::CreateHeadless(kW, kH);
            if (r) r->SetPartialRedraw(true);
            return r;
        };
        // `kept` is rendered with the flag that lets it build on its last frame, while `reference`
        // is rendered without it after every change and serves as the truth.
        auto kept = make(), reference = make();
        ASSERT_TRUE(kept && reference);
        World w({{kW, kH}, ATELIER_TEST_ASSETS, 1});
        Node* root = w.CreateNode("Canvas").get();
        root->AddComponent<Canvas>();
        // Lies under a backdrop with alpha from 40 upwards, so recolouring it shows through across
        // the screen.
        Node* back = Box(root, "Back", {0, 0, kW, kH}, {0.2f, 0.3f, 0.4f, 1});
        Box(root, "Backdrop", {0, 0, kW, kH}, Color::White())->GetComponent<Image>()->sprite = backdrop;
        Node* low = Box(root, "Low", {10, 10, 30, 30}, {1, 0, 0, 0.6f});
        Node* pic = Box(root, "Picture", {20, 20, 20, 20}, {1, 1, 1, 0.8f});
        pic->GetComponent<Image>()->sprite = TwoTone(20, 20, {255, 0, 255, 255}, {0, 255, 0, 128});
        // Fractional places and sizes make the scale uneven, about 1.81 across and 1.64 down, so a
        // part drawn alone would show it if it sampled the picture differently from a whole frame.
        Node* scaled = Box(root, "Scaled", {47.3f, 8.6f, 41.7f, 27.9f}, {1, 0.8f, 0.6f, 0.9f});
        scaled->GetComponent<Image>()->sprite = small;
        scaled->AddComponent<Button>();  // under the resting mouse: drawn lit
        Box(root, "Off the edge", {-7.5f, 60.2f, 31.3f, 19.9f}, Color::White())->GetComponent<Image>()->sprite = small;
        Node* mask = Box(root, "Mask", {60, 60, 30, 30}, {1, 1, 1, 0.2f});
        mask->AddComponent<RectMask>();
        Node* inside = Box(mask, "Inside", {-10, 20, 25, 25}, {0, 0, 1, 0.7f});
        Node* top = Box(root, "Top", {30, 5, 12, 50}, {0, 1, 0, 0.5f});
        // Pointer positions count y from the top: 77 is 23 units up from the bottom, inside the
        // scaled picture's span of 8.6 to 36.5.
        w.PushInput({InputEvent::Kind::PointerMove, {68, 77}, {}, {}});
        w.Step(0);
        ASSERT_EQ(w.events().HoveredGraphic(), scaled->GetComponent<Image>());
        // Draws the first complete frame, which the later partial ones build on.
        ASSERT_TRUE(kept->Render(w, true));
        struct Change {
            const char* name;
            std::function<void()> apply;
            // Whether the drawn area must be the full output. It is also true for the last change,
            // which is small, because by then the screen no longer matches the output size.
            bool whole;
        } changes[] = {
            {"moved under others", [&] { low->rect().anchoredPosition = {14, 12}; }, false},
            {"picture recoloured", [&] { pic->GetComponent<Image>()->color = {1, 1, 1, 0.3f}; }, false},
            {"hidden: fewer commands", [&] { pic->SetActive(false); }, false},
            {"shown again", [&] { pic->SetActive(true); }, false},
            {"moved inside its mask", [&] { inside->rect().anchoredPosition = {5, -5}; }, false},
            {"slid out of its mask", [&] { inside->rect().anchoredPosition = {40, -5}; }, false},
            {"added on top", [&] { Box(root, "New", {70, 10, 8, 8}, kBlue); }, false},
            {"top moved", [&] { top->rect().anchoredPosition = {45, 8}; }, false},
            {"scaled picture moved a fraction", [&] { scaled->rect().anchoredPosition = {48.9f, 9.1f}; }, false},
            {"scaled picture retinted", [&] { scaled->GetComponent<Image>()->color = {0.5f, 1, 1, 0.6f}; }, false},
            {"scaled picture grown", [&] { scaled->rect().sizeDelta = {44.2f, 30.6f}; }, false},
            {"whole background", [&] { back->GetComponent<Image>()->color = {0.5f, 0.5f, 0.1f, 1}; }, true},
            {"screen scaled to the output", [&] { w.SetScreenSize({kW * 1.5f, kH * 1.5f}); }, true},
            {"a part of a scaled screen", [&] { low->rect().anchoredPosition = {16, 12}; }, true},
        };
        // Changes accumulate, so any error left in `kept` by one change would still be there when
        // the next is compared.
        for (auto& c : changes) {
            SCOPED_TRACE(c.name);
            c.apply();
            w.Step(0);
            ASSERT_TRUE(kept->Render(w, true));
            // For the first change the old and new places of the box join to 34 x 32 = 1088
            // pixels, well below the limit of 5000.
            SDL_Rect area = kept->LastDrawnArea();
            if (c.whole)
                EXPECT_GE(area.w * area.h, kW * kH);
            else
                EXPECT_LT(area.w * area.h, kW * kH / 2) << "only the changed part is drawn";
            SDL_Surface* part = kept->ReadPixels();
            reference->Render(w);
            SDL_Surface* whole = reference->ReadPixels();
            ASSERT_TRUE(part && whole);
            // Counts rows and not pixels. The match must be exact, alpha included, over kW * 4 =
            // 400 bytes per row, so padding is not compared.
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                differ += std::memcmp(static_cast<Uint8*>(part->pixels) + y * part->pitch,
                                      static_cast<Uint8*>(whole->pixels) + y * whole->pitch, kW * 4) != 0;
            EXPECT_EQ(differ, 0) << "rows unlike a whole frame";
            SDL_FreeSurface(part);
            SDL_FreeSurface(whole);
        }
    }
}

// The same picture whole: the stored part put back into a transparent frame.
SpritePtr Uncropped(const Sprite& cropped) {
    // Width and Height give the size of the full frame, while Surface holds only the stored part,
    // placed at the offsets.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, cropped.Width(), cropped.Height(), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(whole, nullptr, 0);
    // Without blending the blit copies alpha as it is. Blending into the transparent frame would
    // alter half-transparent pixels.
    SDL_SetSurfaceBlendMode(cropped.Surface(), SDL_BLENDMODE_NONE);
    SDL_Rect at{cropped.OffsetX(), cropped.OffsetY(), cropped.Surface()->w, cropped.Surface()->h};
    SDL_BlitSurface(cropped.Surface(), nullptr, whole, &at);
    return std::make_shared<Sprite>(cropped.Name(), whole);
}

// Largest difference of any channel of any pixel between two RGBA frames of the same size
// (without `alpha`: of the colour channels only).
int MaxDifference(SDL_Surface* a, SDL_Surface* b, bool alpha = true) {
    // Both surfaces must have four bytes per pixel and the same size, as the loop bounds come from
    // `a` alone. Every fourth byte, i % 4 == 3, is alpha.
    int worst = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int i = 0; i < a->w * 4; ++i)
            if (alpha || i % 4 != 3) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
    }
    return worst;
}

// Scaled pictures drawn from copies at their drawn size (software, partial redraw on) look
// as SDL draws them scaled, whatever sizes and tints one picture is shown at in one frame,
// and a picture that grows every frame keeps only its last few copies.
TEST_F(RenderTest, ScaledPicturesFromCopiesAtTheirSizeLookAsSdlScalesThem) {
    SpritePtr gradient = Gradient(23, 17);
    // Sizes repeat in one dimension or in both, so a copy looked up by width, height or picture
    // alone would be the wrong one for some piece.
    struct Piece {
        Rect at;
        Color tint;
        float angle = 0;
    } pieces[] = {
        {{3.4f, 2.2f, 41.7f, 27.9f}, Color::White()},
        {{50.1f, 4.9f, 41.7f, 30.2f}, Color::White()},       // the same width, another height
        {{5.5f, 40.3f, 30.6f, 27.9f}, Color::White()},       // the same height, another width
        {{50.8f, 40.6f, 41.7f, 27.9f}, {1, 0.5f, 0.2f, 1}},  // the first's size, tinted
        {{8.2f, 75.1f, 41.7f, 21.3f}, {0.3f, 1, 0.6f, 0.7f}},
        {{60.0f, 72.0f, 11.5f, 9.5f}, {1, 0.5f, 0.2f, 0.5f}},
        {{75.3f, 52.7f, 20.4f, 14.9f}, Color::White(), 25},  // turned: drawn by SDL as ever
    };
    std::vector<Node*> nodes;
    for (const Piece& p : pieces) {
        Node* n = Box(canvas, "Piece", p.at, p.tint);
        n->GetComponent<Image>()->sprite = gradient;
        n->rect().localEulerAngles.z = p.angle;
        nodes.push_back(n);
    }
    // SDL's blitters (the browser build's): pixman's scaled copies need no sized copies.
    renderer->SetCompositing(false);
    // A second renderer of the same size, with partial redraw on, draws the scene that `renderer`
    // draws by scaling directly.
    auto sized = Renderer::CreateHeadless(kW, kH);
    sized->SetCompositing(false);
    sized->SetPartialRedraw(true);
    world.Step(0);
    Capture();  // SDL's own scaling: `renderer` draws without copies
    sized->Render(world);
    SDL_Surface* fromCopies = sized->ReadPixels();
    ASSERT_NE(fromCopies, nullptr);
    // Proves that copies were used; otherwise the comparison below could pass with both renderers
    // scaling in the same way.
    EXPECT_GT(sized->SizedCopies(), 0u);
    // SDL's blend of a copy at its own size rounds a little differently from its scaled blend.
    EXPECT_LE(MaxDifference(fromCopies, pixels, false), 2);
    SDL_FreeSurface(fromCopies);
    // The first piece takes a new size in every frame, ending at 71.7 x 42.9.
    for (int frame = 1; frame <= 30; ++frame) {
        nodes[0]->rect().sizeDelta = {41.7f + float(frame), 27.9f + float(frame) * 0.5f};
        world.Step(0);
        sized->Render(world, true);
    }
    // With 7 pieces at most 10 copies may remain. If none were let go, the 30 sizes shown would
    // far exceed that.
    EXPECT_LE(sized->SizedCopies(), std::size(pieces) + 3) << "copies of sizes no longer shown go";
}

TEST_F(RenderTest, TintedPicturesComeFromTintedCopiesAndTheSameSceneGivesTheSamePixels) {
    SpritePtr gradient = Gradient(16, 16);
    SpritePtr solid = TwoTone(8, 8, {200, 100, 50, 255}, {20, 220, 120, 255});
    struct Piece {
        // Also becomes the node's name, by which the fade below finds its picture.
        const char* name;
        Rect at;
        Color tint;
        SpritePtr sprite;
        float angle;
        bool tiled;
    } pieces[] = {
        {"scaled", {2, 2, 30, 30}, {1, 0.6f, 0.3f, 0.85f}, gradient, 0, false},
        {"native size", {40, 2, 16, 16}, {0.5f, 1, 1, 0.7f}, gradient, 0, false},
        {"tiled", {60, 2, 38, 20}, {1, 1, 1, 0.5f}, gradient, 0, true},
        {"turned", {10, 45, 24, 24}, {0.9f, 0.4f, 1, 0.9f}, gradient, 30, false},
        {"opaque, colour only", {50, 40, 20, 20}, {0.6f, 0.8f, 0.4f, 1}, solid, 0, false},
        {"far below its size", {80, 40, 8, 8}, {0.3f, 0.3f, 1, 0.8f}, Gradient(64, 64), 0, false},
    };
    for (auto& p : pieces) {
        Node* n = Box(canvas, p.name, p.at, p.tint);
        auto* img = n->GetComponent<Image>();
        img->sprite = p.sprite;
        if (p.tiled) img->type = Image::Type::Tiled;
        n->rect().localEulerAngles.z = p.angle;
    }
    Node* label = Box(canvas, "Label", {0, 75, 100, 25}, Color::Clear());
    Text* text = label->AddComponent<Text>();
    text->text = "Tinted 你好";
    text->fontSize = 18;
    text->color = {0.2f, 0.5f, 1, 0.8f};
    world.Step(0);

    // The first pass gives the reference picture, and its count of zero shows that no copy was
    // made while the switch was off.
    renderer->SetTintCopies(false);
    renderer->Render(world);  // SDL modulates every tint
    SDL_Surface* modulated = renderer->ReadPixels();
    ASSERT_NE(modulated, nullptr);
    EXPECT_EQ(renderer->TintedCopies(), 0u);
    renderer->SetTintCopies(true);
    renderer->Render(world);
    // Five of the six pieces plus the label make 6. The 64 x 64 picture shown at 8 x 8 is the one
    // without a copy.
    EXPECT_EQ(renderer->TintedCopies(), 6u) << "one per tint of a picture and per tinted text, none for the small one";
    SDL_Surface* copied = renderer->ReadPixels();
    ASSERT_NE(copied, nullptr);
    // The copies take SDL's plain blend, as every untinted picture does: its rounding
    // (a shift for the division by 255) puts a colour up to 2/255 off the modulating
    // blend, and the opaque frame's own alpha at 253 rather than 255, so only colours count.
    EXPECT_LE(MaxDifference(modulated, copied, false), 2);

    // Whatever came before (a fade through other tints), the same scene gives exactly the
    // pixels of a renderer that draws it for the first time.
    Image* faded = canvas->Find("scaled")->GetComponent<Image>();
    // Runs alpha from 0.8 down to 0.35, ten tints of one picture, so the renderer's stored copies
    // are no longer those of the first pass.
    for (int i = 0; i < 10; ++i) {
        faded->color.a = 0.8f - 0.05f * float(i);
        world.Step(0);
        renderer->Render(world);
    }
    faded->color = pieces[0].tint;
    world.Step(0);
    renderer->Render(world);
    SDL_Surface* again = renderer->ReadPixels();
    // Has drawn nothing before, so its frame cannot depend on earlier tints.
    auto fresh = Renderer::CreateHeadless(kW, kH);
    fresh->Render(world);
    SDL_Surface* first = fresh->ReadPixels();
    ASSERT_TRUE(again && first);
    // No tolerance here, and alpha counts: both frames take the same route, so only leftovers of
    // the fade could tell them apart.
    EXPECT_EQ(MaxDifference(again, first), 0);
    EXPECT_EQ(MaxDifference(copied, first), 0);
    SDL_FreeSurface(first);
    SDL_FreeSurface(again);
    SDL_FreeSurface(copied);
    SDL_FreeSurface(modulated);
}

TEST_F(RenderTest, APictureInMoreTintsThanCopiesAreKeptDrawsEveryOne) {
    SpritePtr gradient = Gradient(8, 8);
    // More tints than the four copies kept per picture. Even the first counts as a tint, since its
    // alpha is 1 * 0.9 = 0.9.
    const float tints[] = {1.f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    for (int i = 0; i < 6; ++i) {
        Node* n = Box(canvas, "Tinted", {float(i) * 15, 10, 12, 12}, {tints[i], 1, 1, tints[i] * 0.9f});
        n->GetComponent<Image>()->sprite = gradient;
    }
    world.Step(0);
    renderer->SetTintCopies(false);
    renderer->Render(world);
    SDL_Surface* modulated = renderer->ReadPixels();
    renderer->SetTintCopies(true);
    // Repeated frames would show up a renderer that dropped a copy still needed in order to make
    // room for another tint of the same picture.
    for (int frame = 0; frame < 3; ++frame) renderer->Render(world);  // no copy let go while in use
    SDL_Surface* copied = renderer->ReadPixels();
    ASSERT_TRUE(modulated && copied);
    EXPECT_LE(MaxDifference(modulated, copied, false), 2);
    EXPECT_EQ(renderer->TintedCopies(), 4u) << "as many as are kept; the rest modulated by SDL";
    SDL_FreeSurface(modulated);
    SDL_FreeSurface(copied);
}

TEST(CroppedPictures, TheComposedDollMatchesTheUncroppedLayers) {
    // Body, hair, face, clothes and a line layer of the shipped art, back to front.
    const char* layers[] = {"1202", "101", "202", "302", "1002", "1102", "1302", "1402", "1602", "1602line", "1702"};
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // The screen grows with the scale while the art stays the same, so the second round draws
        // the layers at twice their size.
        World world({{540.f * scale, 960.f * scale}, ATELIER_TEST_ASSETS, 1});
        Node* canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        std::vector<Image*> images;
        std::vector<SpritePtr> cropped, whole;
        for (const char* name : layers) {
            SpritePtr sprite = world.sprites().Get(std::string("item/") + name, name);
            // Layers that are not found are skipped; the count of cropped ones below makes sure
            // that enough were loaded.
            if (!sprite) continue;
            Node* n = canvas->CreateChild(name).get();
            // Anchors at opposite corners with a zero sizeDelta stretch the layer over the whole
            // canvas.
            n->rect().anchorMin = {0, 0};
            n->rect().anchorMax = {1, 1};
            n->rect().sizeDelta = {0, 0};
            images.push_back(n->AddComponent<Image>());
            images.back()->sprite = sprite;
            cropped.push_back(sprite);
            // `images`, `cropped` and `whole` are filled together, so one index means the same
            // layer in each.
            whole.push_back(sprite->IsCropped() ? Uncropped(*sprite) : sprite);
        }
        int croppedCount = 0;
        for (auto& sp : cropped) croppedCount += sp->IsCropped();
        ASSERT_GE(croppedCount, 5) << "the shipped layers are stored cropped";
        EXPECT_EQ(cropped[0]->Width(), 540) << "laid out at the frame's size";
        world.Step(0);
        auto r = Renderer::CreateHeadless(540 * scale, 960 * scale);
        r->Render(world);
        SDL_Surface* fromCropped = r->ReadPixels();
        // Swaps the pictures without a step: the frame sizes are equal and the nodes fill the
        // canvas anyway, so the layout stands.
        for (size_t i = 0; i < images.size(); ++i) images[i]->sprite = whole[i];
        r->Render(world);
        SDL_Surface* fromWhole = r->ReadPixels();
        ASSERT_TRUE(fromCropped && fromWhole);
        EXPECT_LE(MaxDifference(fromCropped, fromWhole), 1);
        SDL_FreeSurface(fromCropped);
        SDL_FreeSurface(fromWhole);
    }
}

TEST(CroppedPictures, ACoveringPictureShowsTheStoredPartWhereTheWholeOneWould) {
    World world({{40, 20}, ATELIER_TEST_ASSETS, 1});
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    // An 8 x 8 frame whose visible 3 x 2 part sits at (4, 1), over a 2:1 screen.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(part, nullptr, SDL_MapRGBA(part->format, 255, 0, 0, 255));
    SDL_Rect dot{0, 0, 1, 1};
    // One blue corner makes the part asymmetric, so a flipped or shifted placement changes pixels.
    SDL_FillRect(part, &dot, SDL_MapRGBA(part->format, 0, 0, 255, 255));
    auto cropped = std::make_shared<Sprite>("part", part);
    // Arguments are the frame's width and height, then the part's offset from the top left. It
    // fits, as 4 + 3 <= 8 and 1 + 2 <= 8.
    ASSERT_TRUE(cropped->SetFrame(8, 8, 4, 1));
    Node* n = canvas->CreateChild("Cover").get();
    n->rect().anchorMin = {0, 0};
    n->rect().anchorMax = {1, 1};
    n->rect().sizeDelta = {0, 0};
    Image* img = n->AddComponent<Image>();
    img->cover = true;
    auto r = Renderer::CreateHeadless(40, 20);
    // Covering 40 x 20, the 8 x 8 frame is scaled by 5 to 40 x 40 and half its height is cut. The
    // part lies 5 to 15 below the frame's top. Pivot 1 keeps the top half and shows all of it, 0.5
    // cuts 10 off the top and shows its lower half, and 0 cuts 20 and shows none of it.
    for (float pivotY : {0.f, 0.5f, 1.f}) {
        SCOPED_TRACE("pivot y " + std::to_string(pivotY));
        n->rect().pivot = {0.5f, pivotY};
        SDL_Surface* frames[2] = {};
        for (int pass = 0; pass < 2; ++pass) {
            img->sprite = pass == 0 ? cropped : Uncropped(*cropped);
            world.Step(0);
            r->Render(world);
            frames[pass] = r->ReadPixels();
            ASSERT_NE(frames[pass], nullptr);
        }
        EXPECT_LE(MaxDifference(frames[0], frames[1]), 1);
        SDL_FreeSurface(frames[0]);
        SDL_FreeSurface(frames[1]);
    }
}

TEST(CroppedPictures, TilesPlaceTheStoredPartInEveryTile) {
    World world({{40, 20}, ATELIER_TEST_ASSETS, 1});
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    // An 8 x 8 frame whose visible 3 x 2 part sits at (4, 1).
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(part, nullptr, SDL_MapRGBA(part->format, 255, 0, 0, 255));
    SDL_Rect dot{0, 0, 1, 1};
    SDL_FillRect(part, &dot, SDL_MapRGBA(part->format, 0, 0, 255, 255));
    auto cropped = std::make_shared<Sprite>("part", part);
    ASSERT_TRUE(cropped->SetFrame(8, 8, 4, 1));
    // The part would reach to 4 + 3 = 7, past a frame 6 wide, so SetFrame has to refuse.
    EXPECT_FALSE(std::make_shared<Sprite>("x", SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32))->SetFrame(6, 8, 4, 1))
        << "a part that does not fit its frame";
    Node* n = canvas->CreateChild("Tiled").get();
    n->rect().anchorMin = {0, 0};
    n->rect().anchorMax = {1, 1};
    n->rect().sizeDelta = {0, 0};
    Image* img = n->AddComponent<Image>();
    img->type = Image::Type::Tiled;
    auto r = Renderer::CreateHeadless(40, 20);
    SDL_Surface* frames[2] = {};
    // The 8 x 8 frame repeats 5 times across and 2.5 times down, so the comparison also takes in a
    // row of tiles cut by the edge.
    for (int pass = 0; pass < 2; ++pass) {
        img->sprite = pass == 0 ? cropped : Uncropped(*cropped);
        world.Step(0);
        r->Render(world);
        frames[pass] = r->ReadPixels();
    }
    // Must be exact, unlike the covering test: tiles are drawn at native size, so no scaling can
    // round differently.
    EXPECT_EQ(MaxDifference(frames[0], frames[1]), 0);
    SDL_FreeSurface(frames[0]);
    SDL_FreeSurface(frames[1]);
}

TEST_F(RenderTest, OverlayHookDrawsOverTheSceneUntilRemoved) {
    Box(canvas, "Red", {0, 0, 100, 100}, kRed);
    // The hook draws with SDL's own coordinates, y down, so its strip on rows 0 to 9 shows at
    // canvas y 90 to 99.
    renderer->DrawOverlay([](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
        SDL_Rect strip{0, 0, 100, 10};  // screen top
        SDL_RenderFillRect(r, &strip);
    });
    Draw();
    EXPECT_TRUE(Is(50, 95, kBlue));
    EXPECT_TRUE(Is(50, 50, kRed));
    // An empty function takes the hook away again, and the next frame shows the red box at the
    // top.
    renderer->DrawOverlay({});
    Draw();
    EXPECT_TRUE(Is(50, 95, kRed));
}

TEST_F(RenderTest, AHoveredButtonIsDrawnLighterOnTheScreenOnly) {
    // A middle grey, like the picture's 100 of 255, leaves room above it for the highlight to
    // show.
    const Color grey{0.4f, 0.4f, 0.4f, 1};
    Node* picture = Box(canvas, "Picture", {10, 10, 30, 30}, Color::White());
    picture->GetComponent<Image>()->sprite = TwoTone(4, 4, {100, 100, 100, 255}, {100, 100, 100, 255});
    picture->AddComponent<Button>();
    Node* plain = Box(canvas, "Plain", {60, 10, 30, 30}, grey);
    plain->AddComponent<Button>();
    Draw();
    // Taken before any pointer event, these are the unlit values that the cases are measured
    // against.
    const Rgba restPicture = At(25, 25), restPlain = At(75, 25);
    auto mouseAt = [&](int x, int y) {
        // Turns canvas y into the pointer's y, which counts from the top: 25 becomes 74.
        world.PushInput({InputEvent::Kind::PointerMove, {float(x), float(kH - 1 - y)}, {}, {}});
        world.Step(0);
    };
    struct Case {
        const char* name;
        int x, y;
        bool pictureLit, plainLit;
    } cases[] = {{"over the picture button", 25, 25, true, false},
                 {"over the plain button", 75, 25, false, true},
                 {"over neither", 50, 80, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouseAt(c.x, c.y);
        Capture();
        // Lit means more than 15 above the value at rest. Comparing booleans also checks that the
        // button not under the mouse stays unlit.
        EXPECT_EQ(At(25, 25).r > restPicture.r + 15, c.pictureLit) << At(25, 25).r << " at rest " << restPicture.r;
        EXPECT_EQ(At(75, 25).r > restPlain.r + 15, c.plainLit) << At(75, 25).r << " at rest " << restPlain.r;
        EXPECT_LE(At(75, 25).r, 255);
    }
    mouseAt(25, 25);
    // Settles the renderer with the picture hovered, so that only the move of the mouse can cause
    // the next draw; no node is changed.
    renderer->Render(world, true);
    mouseAt(50, 80);
    EXPECT_TRUE(renderer->Render(world, true)) << "an idle window redraws when the hover moves";
    // Puts the mouse back on the picture, as the capture proves something only if the screen would
    // show it lit.
    mouseAt(25, 25);
    SDL_Surface* shot = renderer->Capture(world, picture, {0, 0}, kW, kH);
    ASSERT_NE(shot, nullptr);
    auto* p = static_cast<const uint8_t*>(shot->pixels) + (kH - 1 - 25) * shot->pitch + 25 * 4;
    EXPECT_NEAR(p[0], restPicture.r, 2) << "a captured picture never shows the mouse";
    SDL_FreeSurface(shot);
}

TEST_F(RenderTest, WindowShowsWhatHeadlessShows) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // no display needed
    Box(canvas, "Red", {10, 10, 30, 30}, kRed);
    Node* turned = Box(canvas, "Turned", {50, 50, 30, 10}, kGreen);
    turned->rect().localEulerAngles.z = 30;
    Draw();
    auto window = Renderer::CreateWindow("test", kW, kH, false);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->OutputSize(), (Vec2{kW, kH}));
    window->Render(world);
    window->Render(world);  // still readable after presenting
    SDL_Surface* shown = window->ReadPixels();
    ASSERT_NE(shown, nullptr);
    int differing = 0;
    // `pixels` still holds the headless frame from Draw. Rows are compared exactly, without the
    // padding after the 400 pixel bytes.
    for (int y = 0; y < kH; ++y)
        differing += std::memcmp(static_cast<uint8_t*>(shown->pixels) + y * shown->pitch,
                                 static_cast<uint8_t*>(pixels->pixels) + y * pixels->pitch, kW * 4) != 0;
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(shown);
}

TEST(RendererSetup, AGlThatDrawsOnTheCpuIsToldApart) {
    // The upper-case name shows that case does not matter. In the next list, a graphics card whose
    // name merely mentions LLVM must not match, nor may an empty or a null name.
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "LLVMPIPE"})
        EXPECT_TRUE(IsSoftwareGl(cpu)) << cpu;
    for (const char* gpu : std::initializer_list<const char*>{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                                                                 "AMD Radeon RX 6600 (navi23, LLVM 15.0.6)", "", nullptr})
        EXPECT_FALSE(IsSoftwareGl(gpu)) << (gpu ? gpu : "none");
}

TEST(RendererSetup, BadSizesAndTargetsFailCleanly) {
    // A zero side gives null instead of a renderer, and below, a null target makes RenderToSurface
    // return false.
    EXPECT_EQ(Renderer::CreateHeadless(0, 10), nullptr);
    World world({{10, 10}, ATELIER_TEST_ASSETS, 1});
    EXPECT_FALSE(RenderToSurface(world, nullptr, nullptr));
}

TEST(RendererSetup, WorldOfAnotherSizeIsScaledToTheOutput) {
    World world({{200, 200}, ATELIER_TEST_ASSETS, 1});
    Node* canvas = world.CreateNode("Canvas").get();
    canvas->AddComponent<Canvas>();
    Node* n = canvas->CreateChild("Red").get();
    n->rect().anchorMin = {0, 0};
    // Stretches the box over the full width and the lower half of the canvas.
    n->rect().anchorMax = {1, 0.5f};
    n->rect().sizeDelta = {0, 0};
    n->AddComponent<Image>()->color = kRed;
    world.Step(0);
    // 200 units on 50 pixels is a factor of 0.25, so the red half fills rows 25 to 49. Row 45 has
    // to be red and row 5 must not be.
    auto r = Renderer::CreateHeadless(50, 50);
    r->Render(world);
    SDL_Surface* s = r->ReadPixels();
    ASSERT_NE(s, nullptr);
    auto* bottom = static_cast<const uint8_t*>(s->pixels) + 45 * s->pitch + 25 * 4;
    auto* top = static_cast<const uint8_t*>(s->pixels) + 5 * s->pitch + 25 * 4;
    EXPECT_EQ(bottom[0], 255);
    EXPECT_NE(top[0], 255);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace engine
