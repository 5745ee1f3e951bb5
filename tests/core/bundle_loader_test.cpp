// The asset loader: bundles opened once and kept, lower-case files, failures not cached,
// templates cached (absent ones too), and the release of everything.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "core/BundleLoader.h"
#include "engine/motion/FrameBudget.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/World.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// Runs the loader against a throwaway assets folder that holds two real bundles and one small view
// template, so a test can delete or add files behind its back. A test asks for a picture or
// template, changes the disk or releases the atlases, then asks again: the second answer shows
// whether it came from memory or from the file. The ABDict map shows which bundles are open, and
// the decode observer counts real decoding work. The loader shares its world's sprite and template
// stores, so some tests check both sides of that sharing.
class BundleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Bundles() + "/item");
        fs::create_directories(Bundles() + "/thumb");
        // Only these two bundles exist at first. Item 1002 is left out so that a test can see its
        // open fail and then add the file.
        fs::copy_file(Shipped("item/1001"), Bundles() + "/item/1001.bytes");
        fs::copy_file(Shipped("thumb/ui"), Bundles() + "/thumb/ui.bytes");
        fs::create_directories(dir.path() + "/views/Test");
        std::ofstream(dir.path() + "/views/Test/Box.json") << R"({"name": "Box"})";
        engine::WorldOptions o;
        o.assetsDir = dir.path();
        world = std::make_unique<engine::World>(o);
        loader = std::make_unique<BundleLoader>(*world);
    }
    static std::string Shipped(const std::string& bundle) {
        return std::string(ATELIER_TEST_ASSETS) + "/bundles/" + bundle + ".bytes";
    }
    std::string Bundles() const { return dir.path() + "/bundles"; }

    // Members are destroyed in reverse order, so the loader goes before the world it refers to,
    // and the folder goes last.
    TempDir dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<BundleLoader> loader;
};

TEST_F(BundleLoaderTest, ItemBundleIsOpenedOnceAndKept) {
    ASSERT_TRUE(loader->GetABSprite("1001"));
    // The file is gone, but the open bundle still serves the picture.
    fs::remove(Bundles() + "/item/1001.bytes");
    auto again = loader->GetABSprite("1001");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Name(), "1001");
    // The second request found the entry made by the first, so the map still holds one bundle.
    EXPECT_EQ(loader->ABDict.size(), 1u);
    // Released: the next request looks for the file again, and finds none.
    loader->UnloadUnUsedAtlas(false);
    EXPECT_FALSE(loader->GetABSprite("1001"));
}

TEST_F(BundleLoaderTest, MixedCaseNamesOpenTheLowerCaseFileUnderTheirOwnName) {
    auto logo = loader->GetSpriteFromAB("UI", "logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->Name(), "logo");
    // The key keeps the caller's spelling while the file on disk is thumb/ui.bytes.
    EXPECT_EQ(loader->ABDict.count("thumb/UI"), 1u);
    // Here the bundle opens but lacks the picture, which gives a null sprite, just as a missing
    // bundle does.
    EXPECT_FALSE(loader->GetSpriteFromAB("ui", "no_such_picture"));
}

TEST_F(BundleLoaderTest, FailedOpensAreRetried) {
    EXPECT_FALSE(loader->GetABSprite("1002"));
    // No entry is left behind by the failure, so the request after the copy goes to the disk
    // again.
    EXPECT_TRUE(loader->ABDict.empty());
    fs::copy_file(Shipped("item/1002"), Bundles() + "/item/1002.bytes");
    EXPECT_TRUE(loader->GetABSprite("1002"));
}

TEST_F(BundleLoaderTest, UnloadAllEmptiesPicturesAlreadyHandedOut) {
    struct Case {
        bool unloadAll;
        bool emptied;
    };
    // Both modes close the bundles, so each pass opens thumb/ui afresh. Only true also empties the
    // sprites that callers still hold.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        auto sprite = loader->GetSpriteFromAB("ui", "star_on");
        ASSERT_TRUE(sprite);
        loader->UnloadUnUsedAtlas(c.unloadAll);
        EXPECT_EQ(sprite->IsUnloaded(), c.emptied);
        EXPECT_TRUE(loader->ABDict.empty());
    }
}

TEST_F(BundleLoaderTest, PicturesAreSharedWithTheViewsLibraryAndDecodedOnce) {
    size_t decodes = 0;
    engine::Sprite::ObserveDecodes([&](std::string_view, size_t) { ++decodes; });
    auto item = loader->GetABSprite("1001");
    auto logo = world->sprites().Resolve("thumb/ui:logo");
    engine::SpritePtr viaLibrary = world->sprites().Resolve("item/1001");
    engine::SpritePtr viaLoader = loader->GetSpriteFromAB("UI", "logo");  // another case, the same file
    // The observer refers to a local counter and is not tied to one loader, so it is removed
    // before an assertion can leave the test early.
    engine::Sprite::ObserveDecodes(nullptr);
    ASSERT_TRUE(item && logo);
    EXPECT_EQ(viaLibrary, item) << "one picture, held once";
    EXPECT_EQ(viaLoader, logo);
    // Four requests named two pictures, so two decodes are expected.
    EXPECT_EQ(decodes, 2u);
    // Releasing the loader's atlases empties what it handed out, not what the views'
    // templates show.
    loader->UnloadUnUsedAtlas(true);
    EXPECT_TRUE(item->IsUnloaded());
    EXPECT_TRUE(logo->IsUnloaded()) << "the loader handed this one out too";
    auto star = world->sprites().Resolve("thumb/ui:star_on");
    ASSERT_TRUE(star);
    // The star came from the views' library and was never requested through the loader, so even a
    // full unload leaves its pixels alone.
    loader->UnloadUnUsedAtlas(true);
    EXPECT_FALSE(star->IsUnloaded());
}

TEST_F(BundleLoaderTest, TemplatesAreCachedAndAbsentOnesCachedAsAbsent) {
    auto box = loader->LoadPrefab("Test/Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(loader->LoadPrefab("Test/Box"), box);
    EXPECT_FALSE(loader->LoadPrefab("Test/Late"));
    std::ofstream(dir.path() + "/views/Test/Late.json") << R"({"name": "Late"})";
    // With the world's own template store emptied, the null result below can only come from what
    // the loader remembers.
    world->templates().Clear();
    EXPECT_FALSE(loader->LoadPrefab("Test/Late"));  // still known as absent
    loader->UnloadUnUsedAtlas(false);
    EXPECT_TRUE(loader->LoadPrefab("Test/Late"));
}

}  // namespace

TEST_F(BundleLoaderTest, APictureDecodedOverFramesIsTheOneDecodedAtOnceAndIsCachedAsOne) {
    fs::copy_file(Shipped("item/61001"), Bundles() + "/item/61001.bytes");
    // The temporary loader is gone after this line, but the sprite stays alive through its pointer
    // and serves as the reference picture.
    const auto atOnce = BundleLoader(*world).GetABSprite("61001");
    ASSERT_TRUE(atOnce);
    // Without this the second request could be served from the shared cache, and nothing would be
    // decoded over frames.
    world->sprites().Cache().Clear(false);
    // Every look at the clock spends a frame's share: one part of the file a frame.
    double now = 0;
    world->SetWorkClock([&] { return now += 1.0; });
    engine::SpritePtr spread;
    int frames = 0;
    // The coroutine reaches its captures through this lambda object, so the lambda must stay alive
    // until the routine ends. The loop below finishes it within the test.
    auto body = [&]() -> engine::Routine {
        engine::FrameBudget budget(*world);
        co_await loader->GetABSpriteOverFrames("61001", budget, spread);
    };
    world->routines().Start(world.get(), body());
    // The limit of 1000 frames turns a routine that never ends into a failed test instead of a
    // hang.
    for (; world->routines().Count() > 0 && frames < 1000; ++frames) world->Step(1 / 60.f);
    ASSERT_TRUE(spread);
    EXPECT_GT(frames, 2);
    const SDL_Surface* a = atOnce->Surface();
    const SDL_Surface* b = spread->Surface();
    ASSERT_EQ(a->h, b->h);
    // Equal height and pitch must be settled first, because the comparison below reads pitch times
    // height bytes from both surfaces.
    ASSERT_EQ(a->pitch, b->pitch);
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * size_t(a->h)), 0);
    EXPECT_EQ(spread->Width(), atOnce->Width()) << "the crop's frame is applied too";
    loader->UnloadUnUsedAtlas(true);
    EXPECT_TRUE(spread->IsUnloaded()) << "handed out by the loader, so let go of with it";
    size_t decodes = 0;
    engine::Sprite::ObserveDecodes([&](std::string_view, size_t) { ++decodes; });
    EXPECT_TRUE(loader->GetABSprite("61001"));
    engine::Sprite::ObserveDecodes(nullptr);
    EXPECT_EQ(decodes, 0u) << "its pixels stayed in the cache: not decoded again";
}
