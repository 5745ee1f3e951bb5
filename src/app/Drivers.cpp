#include "app/Drivers.h"

#include <algorithm>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "ads/AdsSetup.h"
#include "engine/Renderer.h"
#include "engine/World.h"
#include "platform/GameWindow.h"

namespace app {

using engine::InputEvent;

HeadlessHost::HeadlessHost(engine::World& world, const AppOptions& options)
    : world_(world), dt_(1.f / float(options.fps)) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::StepFrame() {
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
    renderer_->Render(world_);
    if (!renderer_->SavePng(file)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

void HeadlessHost::SetAdsMode(const std::string& mode) { SetDesktopAdFill(mode); }

bool HeadlessHost::QuitRequested() const { return world_.QuitRequested(); }

std::unique_ptr<engine::Renderer> TryOpenWindow(const AppOptions& options) {
    int w = options.windowSizeGiven ? options.width : 540;
    int h = options.windowSizeGiven ? options.height : 960;
    return engine::Renderer::CreateWindow("Atelier", w, h, true);
}

WindowHost::WindowHost(engine::World& world, const AppOptions& options, std::unique_ptr<engine::Renderer> renderer)
    : world_(world), dt_(1.f / float(options.fps)), renderer_(std::move(renderer)) {
    SDL_StartTextInput();
    // Room pictures read back from the window's renderer, with the textures it already has.
    world_.SetScreenRenderer(renderer_.get());
    // Web views are laid over this window.
    platform::SetGameWindow(renderer_->Window());
}

WindowHost::~WindowHost() {
    platform::SetGameWindow(nullptr);
    world_.SetScreenRenderer(nullptr);
    SDL_StopTextInput();
}

void WindowHost::PumpEvents() {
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
        case SDL_MOUSEMOTION: {
            if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
            // Window coordinates may differ from drawable pixels on high-density screens.
            int ww = 1, wh = 1;
            SDL_GetWindowSize(SDL_GetWindowFromID(e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID), &ww, &wh);
            auto out = renderer_->OutputSize();
            float sx = out.x / float(std::max(ww, 1)), sy = out.y / float(std::max(wh, 1));
            InputEvent in;
            if (e.type == SDL_MOUSEMOTION) {
                in.kind = InputEvent::Kind::PointerMove;
                in.position = {e.motion.x * sx, e.motion.y * sy};
            } else {
                in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                in.position = {e.button.x * sx, e.button.y * sy};
            }
            world_.PushInput(in);
            break;
        }
        case SDL_MOUSEWHEEL: {
            InputEvent in;
            in.kind = InputEvent::Kind::Wheel;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            in.position = {float(mx), float(my)};
            in.wheel = {float(e.wheel.x), float(e.wheel.y)};
            world_.PushInput(in);
            break;
        }
        case SDL_TEXTINPUT:
            world_.PushInput({InputEvent::Kind::Text, {}, {}, e.text.text});
            break;
        case SDL_KEYDOWN: {
            const char* name = nullptr;
            switch (e.key.keysym.sym) {
            case SDLK_RETURN: case SDLK_KP_ENTER: name = "Return"; break;
            case SDLK_ESCAPE: name = "Escape"; break;
            case SDLK_BACKSPACE: name = "Backspace"; break;
            default: break;
            }
            // The undo shortcuts, named as the automation script's `key` names them.
            if (const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0; ctrl && !name) {
                const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                if (e.key.keysym.sym == SDLK_z) name = shift ? "ctrl+shift+z" : "ctrl+z";
                else if (e.key.keysym.sym == SDLK_y && !shift) name = "ctrl+y";
            }
            if (name) world_.PushInput({InputEvent::Kind::Key, {}, {}, name});
            break;
        }
        case SDL_WINDOWEVENT:
            // A minimised window is a phone app in the background: it has lost focus too
            // (some window managers send only one of the two, others both).
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                renderer_->Invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (world_.HasFocus()) world_.SetFocus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                if (!world_.HasFocus()) world_.SetFocus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                world_.SetScreenSize(renderer_->OutputSize());
            }
            break;
        default:
            break;
        }
    }
}

void WindowHost::Frame(float dt, bool skipUnchanged) {
    PumpEvents();
    world_.Step(dt, [&] { renderer_->Render(world_, skipUnchanged); });
}

void WindowHost::StepFrame() { Frame(dt_, false); }

bool WindowHost::QuitRequested() const { return quit_ || world_.QuitRequested(); }

void WindowHost::RunInteractive() {
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    // Real time: a picture being written never holds up a frame.
    world_.SetWaitForPictures(false);
    while (!QuitRequested()) {
        uint64_t now = SDL_GetPerformanceCounter();
        double elapsed = double(now - last) / freq;
        last = now;
        // A stall must not jump timers: one frame never advances more than a third of a second.
        float dt = float(std::min(elapsed, 1.0 / 3.0));
        world_.AddRealtime(elapsed - dt);
        // A frame that looks like the last one is not drawn again: an idle window sleeps
        // until the next tick or the next event, whichever comes first.
        Frame(dt, true);
        double spent = double(SDL_GetPerformanceCounter() - now) / freq;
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

}  // namespace app
