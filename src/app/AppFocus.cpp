#include "app/AppFocus.h"

#include <spdlog/spdlog.h>

#include "engine/scene/World.h"

namespace app {

void AppFocus::WindowLost(double now, const Probe& probe) {
    if (probe.pageFocus) {
        pendingSince_.reset();
        if (!inPage_) spdlog::info("focus: in the web game's page, still the game's");
        inPage_ = true;
        return;
    }
    // Without a page nothing can take the focus within the game: lost at once.
    if (!probe.anyPage) return Lose();
    if (!pendingSince_) pendingSince_ = now;
}

void AppFocus::Minimised() { Lose(); }

void AppFocus::WindowGained() {
    pendingSince_.reset();
    inPage_ = false;
    if (world_.HasFocus()) return;
    spdlog::info("focus: the app is in front again");
    world_.SetFocus(true);
}

void AppFocus::Frame(double now, const Probe& probe) {
    if (pendingSince_) {
        if (probe.pageFocus) return WindowLost(now, probe);
        if (probe.windowFocus) {
            pendingSince_.reset();  // it came back before anything else took it
            return;
        }
        if (now - *pendingSince_ >= kGraceSeconds) Lose();
        return;
    }
    if (!inPage_) {
        // Back from elsewhere straight into the page: the app is in front again.
        if (!world_.HasFocus() && probe.pageFocus) {
            inPage_ = true;
            spdlog::info("focus: back in the web game's page; the app is in front again");
            world_.SetFocus(true);
        }
        return;
    }
    if (probe.pageFocus || probe.windowFocus) {
        if (probe.windowFocus) inPage_ = false;
        return;
    }
    // The focus left the page for something that is not the game.
    Lose();
}

void AppFocus::Lose() {
    pendingSince_.reset();
    inPage_ = false;
    if (!world_.HasFocus()) return;
    spdlog::info("focus: the app lost the focus");
    world_.SetFocus(false);
}

}  // namespace app
