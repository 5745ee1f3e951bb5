// The start-up screens as a player sees them: each one is drawn, and its pictures load.
// The pictures land in core_shots/ of the test's working folder.
#include "startup_world.h"

#include "core/GMPanel.h"
#include "core/LoadingPanel.h"
#include "core/MatrixPanel.h"
#include "core/ToastTip.h"
#include "engine/Graphic.h"
#include "engine/SceneDump.h"

namespace {

class ScreensTest : public StartupWorld {
protected:
    // Every image under `path` that names a picture actually has one.
    void ExpectPicturesLoaded(const std::string& path) {
        engine::Node* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        std::vector<engine::Image*> images;
        n->GetComponentsInChildren(images);
        for (auto* image : images) EXPECT_TRUE(image->sprite || image->color.a > 0) << image->GetNode().Path();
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
        world.reset();
        ResetGameSingletons();
        LanguageManager::Instance().SetLanguageOverride(c.language);
        MakeWorld(c.screen);
        ASSERT_TRUE(BuildScene());
        Frames(1);
        Shot(std::string("cover_") + c.layout + (c.screen.x > c.screen.y ? "_wide" : ""));
        Frames(8);
        EXPECT_TRUE(engine::IsVisible(*Find("CanvasRoot/Canvas/StartPanel/BG/Start")));
        EXPECT_TRUE(engine::IsVisible(*Find(std::string("CanvasRoot/Canvas/StartPanel/BG/") + c.layout)));
        ExpectPicturesLoaded("CanvasRoot/Canvas/StartPanel");
        Shot(c.name);
    }
}

TEST_F(ScreensTest, LoadingToastDebugAndCrossPromotion) {
    ASSERT_TRUE(BuildScene());
    MatrixPanel::Games() = {{"Pet Salon", "https://example.org/pets"}, {"Cake Shop", "https://example.org/cakes"},
                            {"Nail Studio", "https://example.org/nails"}};
    Frames(8);
    auto& panels = PanelController::Instance();
    panels.Open<LoadingPanel>({0.6f});
    Wait(0.5f);
    ExpectPicturesLoaded("CanvasRoot/CanvasTips/LoadingPanel");
    Shot("loading");
    panels.Close("LoadingPanel");

    panels.Open<ToastTip>({ToastType::Text, std::string("Saved to your wardrobe!")});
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
