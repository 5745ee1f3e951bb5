// Pictures drawn over several frames: the same pixels as a capture in one go, of the scene
// as it was when taken, and never lost.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/picture/PictureWriter.h"
#include "engine/render/PictureCapture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr int kW = 360, kH = 640;

struct TempDir {
    std::string path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-capture-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

Node* Child(Node* parent, const char* name, Rect r) {
    Node* n = parent->CreateChild(name).get();
    auto& rt = n->rect();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {r.x, r.y};
    rt.sizeDelta = {r.w, r.h};
    return n;
}

// A picture of w x h whose every pixel differs from its neighbours, so a band drawn a row
// off shows; unless `opaque`, half transparent at the bottom.
SpritePtr Pattern(int w, int h, bool opaque = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 7 + y);
            p[1] = Uint8(y * 5);
            p[2] = Uint8(x ^ y);
            p[3] = opaque || y < h / 2 ? 255 : Uint8(128 + (x & 63));
        }
    return std::make_shared<Sprite>("pattern", s);
}

// A small room with what a real one holds: a full background, shipped (cropped) pictures
// tinted, turned and mirrored, a masked corner, plain fills and a label, overlapping; and
// a large veil and a large picture at its own size cut by a mask, which are drawn in bands.
struct SmallRoom {
    World world{{{kW, kH}, ATELIER_TEST_ASSETS, 1}};
    Node* room = nullptr;
    Node* moving = nullptr;
    Node* masked = nullptr;

    SmallRoom() {
        Node* canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        Child(canvas, "Elsewhere", {0, 0, kW, kH})->AddComponent<Image>()->color = {0, 0, 1, 1};
        room = Child(canvas, "Room", {0, 0, kW, kH});
        Child(room, "Hidden", {0, 0, 30, 30})->AddComponent<Image>()->color = {1, 1, 0, 1};
        Node* bg = Child(room, "Background", {0, 0, kW - 7, kH - 3});  // scaled by an uneven ratio
        bg->AddComponent<Image>()->sprite = world.sprites().Get("item/20002", "20002");
        const char* ids[] = {"30001", "101", "1202", "30004"};
        Child(room, "Veil", {0, 20, kW, 600})->AddComponent<Image>()->color = {1, 0.8f, 0.9f, 0.3f};
        Node* frame = Child(room, "Frame", {10, 10, 340, 630});
        frame->AddComponent<RectMask>();
        Child(frame, "Poster", {-40, 5, 400, 620})->AddComponent<Image>()->sprite = Pattern(400, 620);
        auto* tile = Child(room, "Tile", {200, 40, 90, 70})->AddComponent<Image>();
        tile->sprite = Pattern(90, 70, true);
        tile->color = {1, 1, 1, 0.5f};  // an opaque picture still blends when see-through
        for (int i = 0; i < 8; ++i) {
            Node* n = Child(room, "Piece", {float(i * 40 - 30), float(i * 70 - 45), 180, 210});
            auto* img = n->AddComponent<Image>();
            img->sprite = world.sprites().Get(std::string("item/") + ids[i % 4], ids[i % 4]);
            img->color = {1, 1 - 0.1f * float(i), 1, 0.6f + 0.05f * float(i)};
            if (i % 3 == 1) n->rect().localEulerAngles.z = 20.f * float(i);
            if (i % 4 == 2) n->rect().localScale = {-1, 1, 1};
        }
        Node* mask = Child(room, "Mask", {210, 380, 120, 120});
        mask->AddComponent<RectMask>();
        masked = Child(mask, "Inside", {-60, -60, 240, 240});
        masked->AddComponent<Image>()->color = {1, 0, 0, 0.7f};
        moving = Child(room, "Box", {30, 450, 120, 60});
        moving->AddComponent<Image>()->color = {0, 1, 0, 0.8f};
        Node* label = Child(room, "Label", {15, 300, 330, 90});
        auto* text = label->AddComponent<Text>();
        text->text = "Room 7";
        text->fontSize = 54;
        world.Step(0);
    }
    // Changes everything the parts have not drawn yet would show.
    void ChangeIt() {
        moving->rect().anchoredPosition = {180, 60};
        masked->GetComponent<Image>()->color = {0, 1, 1, 1};
        world.LayoutNow();
    }
};

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch, static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        size_t(a->w) * 4) != 0)
            return false;
    return true;
}

// The RGB of a picture file equals the RGB of an ARGB8888 capture.
bool FileShows(const std::string& path, SDL_Surface* expected) {
    SDL_Surface* file = IMG_Load(path.c_str());
    if (!file) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(file);
    bool same = rgb && rgb->w == expected->w && rgb->h == expected->h;
    for (int y = 0; same && y < rgb->h; ++y)
        for (int x = 0; same && x < rgb->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
            Uint32 q = static_cast<const Uint32*>(expected->pixels)[y * expected->pitch / 4 + x];
            same = p[0] == ((q >> 16) & 255) && p[1] == ((q >> 8) & 255) && p[2] == (q & 255);
        }
    SDL_FreeSurface(rgb);
    return same;
}

TEST(PictureInParts, EqualsTheCaptureInOneGoOfTheSceneAsItWasWhenTaken) {
    // The twin is captured in one go; the scene in parts, with no texture made beforehand.
    SmallRoom scene, twin;
    Renderer* r = scene.world.CaptureRenderer(kW, kH);
    ASSERT_TRUE(r->BeginCapture(scene.world, scene.room, {0, 0}, kW, kH));
    scene.ChangeIt();
    int parts = 1;
    // A deadline already past: one command a part, so every boundary is crossed.
    while (!r->ContinueCapture(std::chrono::steady_clock::now())) {
        ++parts;
        scene.ChangeIt();
    }
    EXPECT_FALSE(r->CapturePending());
    EXPECT_GE(parts, 20) << "drawn in many parts, large commands in bands";
    SDL_Surface* inParts = r->CapturedPixels();
    SDL_Surface* once = CapturePicture(twin.world, twin.room, {0, 0}, kW, kH);
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(SamePixels(once, inParts));
    SDL_Surface* changed = CapturePicture(scene.world, scene.room, {0, 0}, kW, kH);
    EXPECT_FALSE(SamePixels(once, changed)) << "the change shows in a new picture";
    SDL_FreeSurface(changed);
    SDL_FreeSurface(inParts);
    SDL_FreeSurface(once);
}

TEST(PictureInParts, RealTimeFramesDrawItAndTheWorkerWritesIt) {
    TempDir dir;
    SmallRoom scene;
    SDL_Surface* once = CapturePicture(scene.world, scene.room, {0, 0}, kW, kH);
    scene.world.SetWaitForPictures(false);
    auto job = scene.world.captures().Take(scene.room, {0, 0}, kW, kH, dir.path + "/a.png");
    scene.ChangeIt();
    int frames = 0;
    for (; scene.world.captures().Pending() && frames < 1000; ++frames) scene.world.captures().Continue(std::chrono::microseconds(0));
    EXPECT_GT(frames, 5);
    EXPECT_FALSE(scene.world.captures().Pending());
    scene.world.pictures().WaitIdle();
    ASSERT_TRUE(job->Done());
    EXPECT_TRUE(job->Ok());
    EXPECT_TRUE(FileShows(job->Path(), once));

    // A frame of the world draws on a pending picture by itself.
    auto second = scene.world.captures().Take(scene.room, {0, 0}, kW, kH, dir.path + "/b.png");
    for (int i = 0; i < 100 && scene.world.captures().Pending(); ++i) scene.world.Step(1.f / 60);
    EXPECT_FALSE(scene.world.captures().Pending());
    scene.world.pictures().WaitIdle();
    EXPECT_TRUE(second->Ok());
    SDL_FreeSurface(once);
}

TEST(PictureInParts, APendingPictureIsNeverLost) {
    struct Case {
        const char* name;
        std::function<void(SmallRoom&, const std::string&)> then;  // while the first is pending
    } cases[] = {
        {"the world ends", [](SmallRoom&, const std::string&) {}},
        {"another picture is taken",
         [](SmallRoom& s, const std::string& dir) { s.world.captures().Take(s.room, {0, 0}, kW, kH, dir + "/other.png"); }},
        {"a capture in one go", [](SmallRoom& s, const std::string&) {
             SDL_FreeSurface(CapturePicture(s.world, s.room, {20, 20}, kW, kH));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SDL_Surface* once = nullptr;
        PictureWriter::JobPtr job;
        {
            SmallRoom scene;
            once = CapturePicture(scene.world, scene.room, {0, 0}, kW, kH);
            scene.world.SetWaitForPictures(false);
            job = scene.world.captures().Take(scene.room, {0, 0}, kW, kH, dir.path + "/first.png");
            for (int i = 0; i < 2; ++i) scene.world.captures().Continue(std::chrono::microseconds(0));  // partly drawn
            ASSERT_TRUE(scene.world.captures().Pending());
            scene.ChangeIt();
            c.then(scene, dir.path);
        }
        ASSERT_TRUE(job->Done());
        EXPECT_TRUE(job->Ok());
        EXPECT_TRUE(FileShows(job->Path(), once));
        SDL_FreeSurface(once);
    }
}

// A drawn picture lets go of the capture renderer (its textures copy every picture in the
// room); the next is drawn by a new one and shows the room as it is then, as does a
// capture in one go by a renderer kept with its textures.
TEST(PictureInParts, EachPictureLetsGoOfItsRendererAndTheNextShowsTheRoomAsItIsThen) {
    TempDir dir;
    SmallRoom scene, twin;
    auto change = [](SmallRoom& s) {
        s.ChangeIt();
        s.room->Find("Label")->GetComponent<Text>()->text = "Room 8";
        s.room->Find("Tile")->GetComponent<Image>()->sprite = Pattern(50, 90, true);
        s.world.LayoutNow();
    };
    for (bool realTime : {true, false}) {
        scene.world.SetWaitForPictures(!realTime);
        for (int picture = 0; picture < 3; ++picture) {
            SCOPED_TRACE((realTime ? "over frames, picture " : "at once, picture ") + std::to_string(picture));
            if (picture == 1) {
                change(scene);
                change(twin);
            }
            auto job = scene.world.captures().Take(scene.room, {0, 0}, kW, kH,
                                                   dir.path + "/" + std::to_string(realTime) + std::to_string(picture) + ".png");
            for (int i = 0; i < 1000 && scene.world.captures().Pending(); ++i)
                scene.world.captures().Continue(std::chrono::microseconds(0));
            scene.world.pictures().WaitIdle();
            ASSERT_TRUE(job->Ok());
            EXPECT_EQ(scene.world.ReleaseCaptureRenderer(), nullptr) << "let go once drawn";
            SDL_Surface* once = CapturePicture(twin.world, twin.room, {0, 0}, kW, kH);
            ASSERT_NE(once, nullptr);
            EXPECT_TRUE(FileShows(job->Path(), once));
            SDL_FreeSurface(once);
        }
    }
}

TEST(PictureInParts, APictureThatCannotBeDrawnFailsAtOnce) {
    SmallRoom scene;
    scene.world.SetWaitForPictures(false);
    auto job = scene.world.captures().Take(scene.room, {0, 0}, 0, kH, "/nowhere/x.png");
    EXPECT_TRUE(job->Done());
    EXPECT_FALSE(job->Ok());
    EXPECT_FALSE(scene.world.captures().Pending());
}

}  // namespace
}  // namespace engine
