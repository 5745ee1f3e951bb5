// The start-up screens as a player sees them: each one is drawn, and its pictures load.
// The pictures land in core_shots/ of the test's working folder.
#include "support/test_world.h"

#include "core/GMPanel.h"
#include "core/LoadingPanel.h"
#include "core/MatrixPanel.h"
#include "core/ToastTip.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/SceneDump.h"
#include "engine/views/ViewTemplate.h"

#include <functional>

namespace {

class ScreensTest : public StartupWorld {
protected:
    // Every image under `path` that names a picture in its view template (`view`), or is
    // listed in `filled` (pictures set by code), holds that picture with its pixels; the
    // others are plain panels with a visible colour.
    void ExpectPicturesLoaded(const std::string& path, const std::string& view, std::vector<std::string> filled = {}) {
        engine::Node* n = Find(path);
        // An ASSERT in this helper ends the helper and not the test that called it, so the caller
        // goes on to its next step.
        ASSERT_NE(n, nullptr) << path;
        engine::ViewTemplatePtr tmpl = world->templates().Load(view);
        ASSERT_TRUE(tmpl) << view;
        // Starts with the pictures set by code, which the template cannot name.
        std::vector<std::string> named = filled;
        // A std::function, because the lambda has to call itself. Missing "components" or
        // "children" keys count as empty arrays, so leaf nodes end the recursion.
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                                  const std::string& at) {
            for (const auto& c : node.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "Image" && !c.value("sprite", "").empty()) named.push_back(at);
            for (const auto& child : node.value("children", nlohmann::json::array()))
                walk(child, (at.empty() ? "" : at + "/") + child.value("name", ""));
        };
        walk(tmpl->root, "");
        // With an empty list the loop below would pass without looking at a single picture.
        ASSERT_FALSE(named.empty()) << view << " names no picture";
        for (const auto& rel : named) {
            engine::Node* at = rel.empty() ? n : n->Find(rel);
            ASSERT_NE(at, nullptr) << rel;
            auto* image = at->GetComponent<engine::Image>();
            ASSERT_NE(image, nullptr) << rel;
            EXPECT_TRUE(image->sprite && image->sprite->Surface()) << path << "/" << rel << " has no picture";
        }
        // The second pass goes over the images found in the live view, including those the
        // template gives no picture. A sprite without a surface has lost its pixels; an image
        // without a sprite must at least have some opacity.
        std::vector<engine::Image*> images;
        n->GetComponentsInChildren(images);
        for (auto* image : images) {
            if (image->sprite) EXPECT_TRUE(image->sprite->Surface()) << image->GetNode().Path() << " was unloaded";
            else EXPECT_GT(image->color.a, 0) << image->GetNode().Path();
        }
    }
};

TEST_F(ScreensTest, TitleScreenInBothLanguagesAndShapes) {
    struct Case {
        const char* name;
        int language;
        engine::Vec2 screen;
        const char* layout;
    };
    for (Case c : {Case{"start_en", language_code::kEnglish, {1080, 1920}, "en"},
                   Case{"start_cn", language_code::kChineseSimplified, {1080, 1920}, "cn"},
                   Case{"start_wide", language_code::kEnglish, {1920, 1080}, "en"}}) {
        SCOPED_TRACE(c.name);
        // Each case is a fresh start. The language override comes after the singletons are reset,
        // which would discard it, and before BuildScene, so the screens are built in that
        // language.
        world.reset();
        ResetAllSingletons();
        LanguageManager::Instance().SetLanguageOverride(c.language);
        MakeWorld(c.screen);
        ASSERT_TRUE(BuildScene());
        Frames(1);
        // Taken after one frame, while the cover is still up. The names come out as cover_en,
        // cover_cn and cover_en_wide, so the wide case does not overwrite the first.
        Shot(std::string("cover_") + c.layout + (c.screen.x > c.screen.y ? "_wide" : ""));
        Frames(8);
        EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/Canvas/StartPanel/BG/Start")));
        EXPECT_TRUE(engine::IsVisible(*Find(std::string("CanvasRoot/Canvas/StartPanel/BG/") + c.layout)));
        ExpectPicturesLoaded("CanvasRoot/Canvas/StartPanel", "Panel/StartPanel");
        Shot(c.name);
    }
}

TEST_F(ScreensTest, LoadingToastDebugAndCrossPromotion) {
    ASSERT_TRUE(BuildScene());
    // Filled before MatrixPanel opens, so that its icons have games to show in the picture.
    MatrixPanel::Games() = {{"Pet Salon", "https://example.org/pets"}, {"Cake Shop", "https://example.org/cakes"},
                            {"Nail Studio", "https://example.org/nails"}};
    Frames(8);
    auto& panels = PanelController::Instance();
    panels.Open<LoadingPanel>({0.6f});
    Wait(0.5f);
    // "BG" is passed by hand because its picture is drawn at random by code and is not in the
    // template.
    ExpectPicturesLoaded("CanvasRoot/CanvasTips/LoadingPanel", "Panel/LoadingPanel", {"BG"});
    Shot("loading");
    panels.Close("LoadingPanel");

    panels.Open<ToastTip>({ToastType::Text, std::string("Saved to your wardrobe!")});
    // Long enough for the toast to slide into view and well short of the 1.1 s after which it
    // closes itself.
    Wait(0.3f);
    Shot("toast");

    panels.Open<GMPanel>();
    Frames(3);
    Shot("gm");
    panels.Close("GMPanel");

    panels.Open<MatrixPanel>();
    Frames(3);
    Shot("matrix");
}

}  // namespace
