#pragma once
// What the game window's focus events mean for the game. The desktop shows the web game's
// page in a window of its own over the game's: the game's window losing the focus to that
// page is no loss of the app's focus (on a phone the page is part of the app), so the
// clocks go on, the banner stays away and nothing is saved as for leaving the app. Focus
// leaving for anything else (another program, the desktop) is a loss, also when it leaves
// from the page.
#include <optional>

namespace engine { class World; }

namespace app {

class AppFocus {
public:
    // Where the focus is, as the window driver sees it each frame.
    struct Probe {
        bool anyPage = false;    // a page window of the game exists
        bool pageFocus = false;  // one of them holds the keyboard focus
        bool windowFocus = false;  // the game's own window holds it
    };

    explicit AppFocus(engine::World& world) : world_(world) {}

    // The game's window lost the focus at `now` (seconds, real time).
    void WindowLost(double now, const Probe& probe);
    // The window was minimised: the app is in the background whatever holds the focus.
    void Minimised();
    void WindowGained();
    // Once a frame, after the window's events.
    void Frame(double now, const Probe& probe);

    // The focus is in the game's own page.
    bool InPage() const { return inPage_; }

    // How long a loss may wait for the page's window to be seen with the focus: a window
    // manager may pass the focus on in more than one step.
    static constexpr double kGraceSeconds = 0.25;

private:
    void Lose();

    engine::World& world_;
    std::optional<double> pendingSince_;  // a loss that may still turn out to be the page
    bool inPage_ = false;
};

}  // namespace app
