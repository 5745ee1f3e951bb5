// The room panel's screenshot mode: capture, store, register and share a picture of the room.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "data/EventTempData.h"
#include "data/LocalDataManager.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/render/PictureCapture.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/views/WideLayout.h"
#include "room/DollSticker.h"
#include "room/RoomAssets.h"
#include "room/RoomLinks.h"
#include "room/RoomPanel.h"
#include "room/RoomPicture.h"
#include "services/AnalyticsController.h"

namespace {
// Only names the folder; callers create it before they write.
std::string PicturesDir() {
    const auto& dir = Links().picturesDir;
    if (!dir.empty()) return dir;
    // Never the working folder: a picture written there may fail or get lost.
    return LocalDataManager::Instance().DataDir() + "/Pictures";
}
}  // namespace

// Looks up the nodes of the screenshot mode once and keeps references to them. A node that is not
// found is tolerated, because the later methods test the references before use.
void RoomPanel::ScreenInit() {
    if (auto* n = Find("ScreenPanel")) ScreenPanel = n->GetComponent<engine::CanvasGroup>();
    scrUI = Find("ScreenPanel/UI");
    flash = Find("ScreenPanel/flash");
    if (auto* n = Find("ScreenPanel/Close")) CloseBtn = n->GetComponent<engine::Image>();
    shareScreenUI = scrUI;
    Bind("ScreenPanel/UI/Screen", [this] {
        StartCoroutine(ScreenClick());
        auto& flags = EventTempData::Instance();
        // The flag is cleared by the press itself and does not wait for the outcome of the
        // capture.
        if (flags.Event_IsFirstSavePhotoToLocal()) flags.SetEvent_IsFirstSavePhotoToLocal(false);
    });
    Bind("ScreenPanel/UI/Share", [this] {
        StartCoroutine(ShareClick());
        auto& flags = EventTempData::Instance();
        if (flags.Event_IsFirstSharePhotoToOther()) flags.SetEvent_IsFirstSharePhotoToOther(false);
    });
    Bind("ScreenPanel/Close", [this] { CloseScreen(); });
    engine::Vec2 screen = GetWorld().ScreenSize();
    // A starting value; Capture() measures the screen again for each picture.
    MainRect = {0, 0, screen.x, screen.y};
    rect = MainRect;
    Helper::SetActive(flash.get(), false);
}

void RoomPanel::OpenScreen() {
    ShareScreenPanel(true);
    ShowMenu(false);
    ShowGroup(ScreenPanel.get(), true);
    auto& flags = EventTempData::Instance();
    if (flags.Event_IsFirstClickPhotoBtn()) flags.SetEvent_IsFirstClickPhotoBtn(false);
}

void RoomPanel::CloseScreen() {
    ShowMenu(true);
    ShareScreenPanel(false);
    ShowGroup(ScreenPanel.get(), false);
}

// Active moves the share bar to y 0 and FlexObj to x -180; inactive moves them to y -380 and x 0.
// Each tween keeps the other coordinate as it is at the time of the call.
void RoomPanel::ShareScreenPanel(bool isActive) {
    if (auto* bar = shareScreenUI.get())
        engine::DOAnchorPos(*bar, {bar->rect().anchoredPosition.x, isActive ? 0.f : -380.f}, 0.3f)
            ->SetEase(engine::Ease::InFlash);
    if (auto* flex = FlexObj.get())
        engine::DOAnchorPos(*flex, {isActive ? -180.f : 0.f, flex->rect().anchoredPosition.y}, 0.3f)
            ->SetEase(engine::Ease::InFlash);
}

// Starts a picture and returns without waiting for it: the caller must poll Done() and then check
// Ok(). The result is null when there is no panel to draw.
std::shared_ptr<const engine::PictureWriter::Job> RoomPanel::Capture() {
    auto* view = panelTransform.get();
    if (!view) return nullptr;
    // The whole screen as it is now: a window resized since the opening shows another shape.
    engine::Vec2 screen = GetWorld().ScreenSize();
    MainRect = {0, 0, screen.x, screen.y};
    rect = MainRect;
    // On a wide screen the room is its stage: the picture is the stage, not the dimmed sides.
    if (engine::IsWideScreen(screen))
        if (auto* bg = view->Find("BG")) {
            // Has to come before ScreenRect(), so that the stage is measured after the room is
            // placed.
            PlaceRoom();
            engine::Rect stage = bg->ScreenRect();
            // Both edges are rounded and clamped to the screen, and the size is their difference.
            // With x 400.4 and width 1200.4 the edges become 400 and 1601, so the picture is 1201
            // wide; rounding the width alone would give 1200 and miss the last column.
            float x0 = std::max(0.f, std::round(stage.x)), y0 = std::max(0.f, std::round(stage.y));
            float x1 = std::min(screen.x, std::round(stage.x + stage.w)), y1 = std::min(screen.y, std::round(stage.y + stage.h));
            // A stage with less than one pixel on the screen leaves rect at the whole screen, so
            // an empty size is not requested.
            if (x1 - x0 >= 1 && y1 - y0 >= 1) rect = {x0, y0, x1 - x0, y1 - y0};
        }
    int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::string dir = PicturesDir();
    std::error_code ec;
    // This form reports through ec instead of throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(dir, ec);
    // The picture shows the room only: the interface layers are left out of what is taken.
    auto* ui = UI.get();
    auto* mode = ScreenPanel.get();
    // The present alphas are remembered rather than assumed to be 1, so a layer that was hidden or
    // half faded returns to just that state.
    float uiAlpha = ui ? ui->alpha : 1, modeAlpha = mode ? mode->alpha : 1;
    if (ui) ui->alpha = 0;
    if (mode) mode->alpha = 0;
    // Drawing a full room, encoding and writing take longer than a frame: the room is
    // taken now, drawn over the next frames and written by the worker.
    auto job = GetWorld().captures().Take(view, {rect.x, rect.y}, w, h, UniquePicturePath(dir, PictureFileName(local)));
    // Restored in the same call, with no frame in between, so the player does not see the
    // interface vanish.
    if (ui) ui->alpha = uiAlpha;
    if (mode) mode->alpha = modeAlpha;
    return job;
}

// Stores one picture over several frames. The outcome is left in lastCaptureOk_ and scrPathName,
// which ShareClick reads once this routine has ended. Both the failed and the successful ending
// must run restore() and turn the touch effect back on, or the screen would stay without its
// buttons.
engine::Routine RoomPanel::ScreenClick() {
    auto restore = [this] {
        Helper::SetActive(scrUI.get(), true);
        if (auto* close = CloseBtn.get()) close->enabled = true;
    };
    // Cleared first, so that a failed run cannot pass for the success of an earlier one.
    lastCaptureOk_ = false;
    CallLink(Links().setTouchEffect, "setTouchEffect", false);
    Helper::SetActive(scrUI.get(), false);
    if (auto* close = CloseBtn.get()) close->enabled = false;
    Helper::SetActive(flash.get(), true);
    // Gives the flash its one visible frame. It is switched off again before Capture(), which
    // keeps it out of the picture.
    co_await engine::NextFrame{};

    Helper::SetActive(flash.get(), false);
    std::shared_ptr<const engine::PictureWriter::Job> job = Capture();
    do co_await engine::NextFrame{};  // at least one frame, as before the worker did the writing
    while (job && !job->Done());
    // A null job also waits one frame above and then ends here, so Path() is read only when a job
    // exists.
    if (!job || !job->Ok()) {
        spdlog::error("room: picture could not be stored{}{}", job ? " at " : "", job ? job->Path() : "");
        restore();
        CallLink(Links().setTouchEffect, "setTouchEffect", true);
        co_return;
    }
    // Set only after success: following a failure it still holds the path of the previous picture.
    scrPathName = job->Path();
    spdlog::info("room: picture written to {}", scrPathName);

    CallLink(Links().scanFile, "scanFile", std::vector<std::string>{scrPathName});
    co_await engine::NextFrame{};

    restore();
    CallLink(Links().toast, "toast", 10035);
    CallLink(Links().setTouchEffect, "setTouchEffect", true);
    lastCaptureOk_ = true;
}

// Stores a picture of one doll and shares it at once. The doll is taken by value because the
// routine outlives the call that starts it, and a reference could dangle after the first co_await.
// It leaves lastCaptureOk_ and scrPathName alone, so it does not disturb a screenshot.
engine::Routine RoomPanel::StickerClick(LocalRoleData doll) {
    auto* view = panelTransform.get();
    if (!view) co_return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::string dir = PicturesDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto job = TakeSticker(*view, doll, UniquePicturePath(dir, StickerFileName(local)));
    do co_await engine::NextFrame{};
    while (job && !job->Done());
    auto& analytics = AnalyticsController::Instance();
    // From here an attempt sends exactly one doll_sticker event, with result "failed" or "ok".
    if (!job || !job->Ok()) {
        spdlog::error("room: sticker could not be stored{}{}", job ? " at " : "", job ? job->Path() : "");
        analytics.Send("doll_sticker", EventParams{{"result", std::string("failed")}});
        CallLink(Links().toast, "toast", 14019);
        co_return;
    }
    spdlog::info("room: sticker written to {}", job->Path());
    analytics.Send("doll_sticker", EventParams{{"result", std::string("ok")}});
    CallLink(Links().scanFile, "scanFile", std::vector<std::string>{job->Path()});
    CallLink(Links().toast, "toast", 14007);
    CallLink(Links().share, "share", job->Path(), std::string("share"), std::string("share"));
}

// Takes a new picture for each share and waits until it is written, since the share link needs the
// path of a finished file.
engine::Routine RoomPanel::ShareClick() {
    co_await ScreenClick();
    if (lastCaptureOk_) CallLink(Links().share, "share", scrPathName, std::string("share"), std::string("share"));
}
