#include "app/Drivers.h"

#include <algorithm>
#include <csignal>

#include <signal.h>

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "ads/AdsSetup.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/base/Keys.h"
#include "engine/picture/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "platform/GameWindow.h"
#include "platform/desktop/DesktopWebView.h"

namespace app {

using engine::InputEvent;

namespace {
volatile std::sig_atomic_t g_quitSignal = 0;
extern "C" void OnQuitSignal(int sig) { g_quitSignal = sig; }
}  // namespace

void InstallQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = &OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        struct sigaction previous {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

int QuitSignal() { return g_quitSignal; }

HeadlessHost::HeadlessHost(engine::World& world, const AppOptions& options)
    : world_(world), dt_(1.f / float(options.fps)) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::StepFrame() {
    if (QuitSignal() && !signalled_) {
        signalled_ = true;
        spdlog::info("signal {}: ending the game", QuitSignal());
        world_.SetFocus(false);
        world_.RequestQuit();
    }
    // Headless frames skip drawing: a picture is rendered only when a script asks for one.
    world_.Step(dt_);
}

bool HeadlessHost::Shot(const std::string& file, std::string& error) {
    auto size = world_.ScreenSize();
    if (!renderer_ || renderer_->OutputSize() != size)
        renderer_ = engine::Renderer::CreateHeadless(int(size.x), int(size.y));
    if (!renderer_) {
        error = "no headless renderer";
        return false;
    }
    // The shot's frame and its copies of the pictures on screen are memory the picture
    // cache's idle pictures make room for, so a shot never peaks above the budget's worth.
    engine::SpriteCache& cache = world_.sprites().Cache();
    cache.MakeRoom(size_t(size.x) * size_t(size.y) * 4 + cache.HeldBytes());
    renderer_->Render(world_);
    // Its textures (a copy of every picture on screen) go before the frame is encoded, and
    // the frame after: scripts take shots far apart, and memory matters more than their speed.
    SDL_Surface* frame = engine::Renderer::TakePixels(std::move(renderer_));
    bool saved = frame && engine::WritePng(file, frame, true);
    SDL_FreeSurface(frame);
    if (!saved) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

void HeadlessHost::SetAdsMode(const std::string& mode) { SetDesktopAdFill(mode); }

bool HeadlessHost::QuitRequested() const { return world_.QuitRequested() || (QuitSignal() && signalled_); }

bool HeadlessHost::Resize(int width, int height, std::string&) {
    world_.SetScreenSize({float(width), float(height)});
    return true;
}

WindowSize FitWindowToScreen(WindowSize want, WindowSize usable) {
    if (usable.w <= 0 || usable.h <= 0 || want.w <= 0 || want.h <= 0) return want;
    // Shrink, keeping the shape asked for, until the window and its frame fit the screen.
    double limitW = usable.w * 0.95, limitH = usable.h * 0.92;
    double k = std::min({1.0, limitW / want.w, limitH / want.h});
    WindowSize out{int(want.w * k), int(want.h * k)};
    out.w = std::max(out.w, std::min(kMinWindow.w, usable.w));
    out.h = std::max(out.h, std::min(kMinWindow.h, usable.h));
    return out;
}

static void SetWindowIcon(SDL_Window* window, const std::string& assetsDir) {
    std::string path = assetsDir + "/resources/Sprite/AppIcon_256.png";
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        spdlog::warn("window: no icon at {}: {}", path, IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

std::unique_ptr<engine::Renderer> TryOpenWindow(const AppOptions& options) {
    WindowSize want{options.windowSizeGiven ? options.width : 540, options.windowSizeGiven ? options.height : 960};
    // The video subsystem is counted: this hold ends once the window holds its own.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        spdlog::error("window: no video: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        WindowSize fit = FitWindowToScreen(want, {usable.w, usable.h});
        if (fit.w != want.w || fit.h != want.h)
            spdlog::info("window: {}x{} does not fit the {}x{} screen; opening at {}x{}", want.w, want.h, usable.w,
                         usable.h, fit.w, fit.h);
        want = fit;
    }
    auto renderer = engine::Renderer::CreateWindow("Atelier", want.w, want.h, true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!renderer) return nullptr;
    SDL_Window* window = renderer->Window();
    SDL_SetWindowMinimumSize(window, kMinWindow.w, kMinWindow.h);
    if (options.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return renderer;
}

std::string KeyChordOf(const SDL_Keysym& key) {
    std::string name;
    switch (key.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: name = "Return"; break;
    case SDLK_ESCAPE: name = "Escape"; break;
    case SDLK_BACKSPACE: name = "Backspace"; break;
    case SDLK_TAB: name = "Tab"; break;
    case SDLK_SPACE: name = "Space"; break;
    case SDLK_DELETE: name = "Delete"; break;
    case SDLK_INSERT: name = "Insert"; break;
    case SDLK_LEFT: name = "Left"; break;
    case SDLK_RIGHT: name = "Right"; break;
    case SDLK_UP: name = "Up"; break;
    case SDLK_DOWN: name = "Down"; break;
    case SDLK_HOME: name = "Home"; break;
    case SDLK_END: name = "End"; break;
    case SDLK_PAGEUP: name = "PageUp"; break;
    case SDLK_PAGEDOWN: name = "PageDown"; break;
    default:
        if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) name = "F" + std::to_string(key.sym - SDLK_F1 + 1);
        break;
    }
    bool ctrl = key.mod & (KMOD_CTRL | KMOD_GUI), alt = key.mod & KMOD_ALT, shift = key.mod & KMOD_SHIFT;
    // Letters and digits type text; with Ctrl or Alt they are shortcuts.
    if (name.empty() && (ctrl || alt) &&
        ((key.sym >= SDLK_a && key.sym <= SDLK_z) || (key.sym >= SDLK_0 && key.sym <= SDLK_9)))
        name = std::string(1, char(key.sym));
    if (name.empty()) return "";
    engine::KeyChord chord{ctrl, alt, shift, name};
    return chord.Text();
}

WindowHost::WindowHost(engine::World& world, const AppOptions& options, std::unique_ptr<engine::Renderer> renderer)
    : world_(world), dt_(1.f / float(options.fps)), renderer_(std::move(renderer)) {
    SDL_StartTextInput();
    // One-go captures (CapturePicture) read back from the window's renderer; room pictures
    // are drawn in software over frames.
    world_.SetScreenRenderer(renderer_.get());
    // Web views are laid over this window.
    platform::SetGameWindow(renderer_->Window());
    if (SDL_Window* w = renderer_->Window()) SetWindowIcon(w, options.assetsDir);
    // Text fields copy and paste through the desktop's clipboard.
    auto& clip = world_.events().clipboard();
    clip.get = [] {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    };
    clip.set = [](const std::string& t) { SDL_SetClipboardText(t.c_str()); };
}

void WindowHost::ToggleFullscreen() {
    SDL_Window* w = renderer_->Window();
    if (!w) return;
    bool full = SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowHost::~WindowHost() {
    platform::SetGameWindow(nullptr);
    world_.SetScreenRenderer(nullptr);
    SDL_StopTextInput();
}

bool PointerInputOf(const SDL_Event& e, engine::Vec2 scale, InputEvent& out) {
    out = {};
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // A finger's emulated mouse never hovers.
        if (e.motion.which == SDL_TOUCH_MOUSEID && !e.motion.state) return false;
        out.kind = InputEvent::Kind::PointerMove;
        out.position = {float(e.motion.x) * scale.x, float(e.motion.y) * scale.y};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        out.position = {float(e.button.x) * scale.x, float(e.button.y) * scale.y};
        return true;
    case SDL_MOUSEWHEEL: {
        out.kind = InputEvent::Kind::Wheel;
        // Where the mouse was when the wheel turned.
        out.position = {float(e.wheel.mouseX) * scale.x, float(e.wheel.mouseY) * scale.y};
        out.wheel = {float(e.wheel.x), float(e.wheel.y)};
        return true;
    }
    default:
        return false;
    }
}

engine::Vec2 WindowHost::DrawableScale(unsigned windowId) const {
    // Window coordinates may differ from drawable pixels on high-density screens.
    int ww = 1, wh = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    auto out = renderer_->OutputSize();
    return {out.x / float(std::max(ww, 1)), out.y / float(std::max(wh, 1))};
}

void WindowHost::PumpEvents() {
    if (QuitSignal() && !quit_) {
        spdlog::info("signal {}: ending the game", QuitSignal());
        world_.SetFocus(false);
        quit_ = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // As a phone does before it ends an app: screens keep what they hold (the
            // room, the doll being dressed) while the scene is still whole.
            world_.SetFocus(false);
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: {
            Uint32 id = e.type == SDL_MOUSEMOTION ? e.motion.windowID
                        : e.type == SDL_MOUSEWHEEL ? e.wheel.windowID
                                                   : e.button.windowID;
            InputEvent in;
            if (PointerInputOf(e, DrawableScale(id), in)) world_.PushInput(in);
            break;
        }
        case SDL_TEXTINPUT:
            world_.PushInput({InputEvent::Kind::Text, {}, {}, e.text.text});
            break;
        case SDL_KEYDOWN: {
            std::string chord = KeyChordOf(e.key.keysym);
            if (chord == "F11") {
                ToggleFullscreen();
                break;
            }
            if (!chord.empty()) world_.PushInput({InputEvent::Kind::Key, {}, {}, chord});
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            renderer_->Invalidate();  // the kept frame is gone: the next one is drawn whole
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                world_.PushInput({InputEvent::Kind::PointerLeave, {}, {}, {}});
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                renderer_->Invalidate();
            // A minimised window is a phone app in the background: it has lost focus too
            // (some window managers send only one of the two, others both).
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                focus_.Minimised();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_.WindowLost(SDL_GetTicks64() / 1000.0, FocusProbe());
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focus_.WindowGained();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                world_.SetScreenSize(renderer_->OutputSize());
            }
            break;
        default:
            break;
        }
    }
}

AppFocus::Probe WindowHost::FocusProbe() const {
    AppFocus::Probe p;
    p.anyPage = platform::AnyEmbeddedWebView();
    p.pageFocus = p.anyPage && platform::EmbeddedWebViewHoldsFocus();
    SDL_Window* w = renderer_ ? renderer_->Window() : nullptr;
    p.windowFocus = w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return p;
}

void WindowHost::Frame(float dt, bool skipUnchanged) {
    PumpEvents();
    focus_.Frame(SDL_GetTicks64() / 1000.0, FocusProbe());
    world_.Step(dt, [&] { renderer_->Render(world_, skipUnchanged); });
}

void WindowHost::StepFrame() { Frame(dt_, false); }

bool WindowHost::QuitRequested() const { return quit_ || world_.QuitRequested(); }

double WindowHost::InteractiveFrame() {
    uint64_t now = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    if (lastFrame_ == 0) {
        lastFrame_ = now;
        // Real time: a picture being written never holds up a frame, and long set-ups
        // spread over frames by the machine's clock.
        world_.SetWaitForPictures(false);
        world_.SetRealTime(true);
    }
    double elapsed = double(now - lastFrame_) / freq;
    lastFrame_ = now;
    // A stall must not jump timers: one frame never advances more than a third of a second.
    float dt = float(std::min(elapsed, 1.0 / 3.0));
    world_.AddRealtime(elapsed - dt);
    // A frame that looks like the last one is not drawn again.
    Frame(dt, true);
    return double(SDL_GetPerformanceCounter() - now) / freq;
}

void WindowHost::RunInteractive() {
    while (!QuitRequested()) {
        double spent = InteractiveFrame();
        // An idle window sleeps until the next tick or the next event, whichever comes first.
        int wait = int((1.0 / 60.0 - spent) * 1000.0);
        if (wait > 0) SDL_WaitEventTimeout(nullptr, wait);
    }
}

bool WindowHost::Shot(const std::string& file, std::string& error) {
    renderer_->Render(world_);
    if (!renderer_->SavePng(file)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

void WindowHost::SetAdsMode(const std::string& mode) { SetDesktopAdFill(mode); }

bool WindowHost::Resize(int width, int height, std::string& error) {
    SDL_Window* w = renderer_->Window();
    if (!w) {
        error = "no window to resize";
        return false;
    }
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowSize(w, width, height);
    // The window manager may take a while to answer: follow what the drawable is now.
    world_.SetScreenSize(renderer_->OutputSize());
    return true;
}

}  // namespace app
