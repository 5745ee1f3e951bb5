// The renderer: frames for the screen (whole or in part), captures and pictures of the scene.
#include "engine/render/Renderer.h"

#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

void Renderer::DrawOverlay(std::function<void(SDL_Renderer*)> hook) { overlay_ = std::move(hook); }

size_t Renderer::TintedCopies() const { return drawer_ ? drawer_->TintedCopies() : 0; }

size_t Renderer::SizedCopies() const { return drawer_ ? drawer_->SizedCopies() : 0; }

void Renderer::SetTintCopies(bool on) {
    if (drawer_) drawer_->SetTintCopies(on);
    invalid_ = true;
}

void Renderer::SetKeptLayers(bool on) {
    keptLayers_ = on;
    invalid_ = true;
}

size_t Renderer::KeptLayers() const { return drawer_ ? drawer_->KeptLayers() : 0; }

uint64_t Renderer::LayerPixelsDrawn() const { return drawer_ ? drawer_->LayerPixelsDrawn() : 0; }

void Renderer::SetCompositing(bool on) {
    if (!renderer_) return;
    drawer_ = std::make_unique<SceneDrawer>(renderer_, surface_, window_, on);
    invalid_ = true;
}

bool Renderer::Composites() const { return drawer_ && drawer_->Composes(); }

void Renderer::SetPartialRedraw(bool on) {
    partialRedraw_ = on;
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    invalid_ = true;
}

bool Renderer::Render(World& world, bool skipUnchanged) {
    if (!renderer_) return false;
    Vec2 out = OutputSize(), screen = world.ScreenSize();
    bool scaled = screen.x > 0 && screen.y > 0 && (screen.x != out.x || screen.y != out.y);
    // In software a part of a frame is exact only when scaled pictures are drawn from
    // copies at their drawn size, and those only when the whole output is not scaled.
    bool sizedCopies = partialRedraw_ && software_ && !scaled;
    drawer_->SetSizedCopies(sizedCopies);
    // A kept layer's picture is at the target's pixel size: not while the output is scaled.
    drawer_->SetLayers(keptLayers_ && !scaled);
    drawer_->SetHover(world.events().HoveredGraphic());
    drawer_->Collect(world, nullptr, {0, 0}, scaled ? screen : out, true);
    // An idle window keeps the picture it shows: nothing is drawn or presented again. The
    // focus ring and the blinking caret are drawn over the scene, so they count too.
    std::vector<float> focus = KeyboardFocusState(world);
    bool sameFocus = focus == lastFocus_, noFocus = focus.empty();
    lastFocus_ = std::move(focus);
    bool kept = skipUnchanged && !invalid_ && !overlay_ && out == lastOutput_ && sameFocus;
    if (kept && drawer_->SameAsLast()) return false;
    invalid_ = false;
    lastOutput_ = out;
    bool offscreen = PrepareTarget();
    // The frame kept from last time (the target texture, the headless surface) is still
    // right outside what changed: only that part is drawn again. Not under a focus ring
    // or caret, which are drawn over the scene.
    SDL_Rect area{0, 0, 0, 0};
    bool exactParts = sizedCopies || !software_ || (drawer_->Composes() && !scaled);
    bool partial = kept && partialRedraw_ && exactParts && noFocus &&
                   (offscreen || surface_ || (window_ && software_)) && drawer_->Damage(area);
    SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    if (!partial && !drawer_->Covered()) SDL_RenderClear(renderer_);  // a cover hides what was there
    if (scaled) SDL_RenderSetScale(renderer_, out.x / screen.x, out.y / screen.y);
    if (partial) {
        lastArea_ = area;
        SDL_RenderSetClipRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &area);
        drawer_->FlushArea(area);
    } else {
        lastArea_ = {0, 0, int(std::ceil(scaled ? screen.x : out.x)), int(std::ceil(scaled ? screen.y : out.y))};
        drawer_->Flush();
        Guard("keyboard focus", [&] { DrawKeyboardFocus(renderer_, world); });
    }
    if (scaled) SDL_RenderSetScale(renderer_, 1, 1);
    if (overlay_) Guard("render overlay", [&] { overlay_(renderer_); });
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (offscreen) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    if (window_ && software_) {
        // Only what was drawn goes to the display.
        SDL_RenderFlush(renderer_);
        SDL_Rect shown = partial ? area : SDL_Rect{0, 0, int(out.x), int(out.y)};
        SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    } else if (window_) {
        SDL_RenderPresent(renderer_);
    }
    return true;
}

SDL_Surface* Renderer::Capture(World& world, Node* subtree, Vec2 origin, int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0 || OutputSize() != Vec2{float(w), float(h)}) return nullptr;
    if (window_ && !PrepareTarget()) return nullptr;
    invalid_ = true;  // the frame's pixels are overwritten
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    drawer_->Draw(world, subtree, origin, {float(w), float(h)});
    SDL_RenderFlush(renderer_);
    SDL_Surface* out = nullptr;
    if (surface_) {
        out = CapturedPixels();
    } else {
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (out && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
            spdlog::warn("render: cannot read the capture back: {}", SDL_GetError());
            SDL_FreeSurface(out);
            out = nullptr;
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return out;
}

SDL_Surface* Renderer::CapturedPixels() const {
    if (!surface_) return nullptr;
    // The frame surface is the picture: one copy of its rows.
    int w = surface_->w, h = surface_->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface_->format->format);
    if (out)
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch,
                        static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch,
                        static_cast<size_t>(w) * 4);
    return out;
}

SDL_Surface* Renderer::TakePixels(std::unique_ptr<Renderer> r) {
    if (!r) return nullptr;
    // The drawer's textures and the SDL renderer drawing on the surface go first.
    r->drawer_.reset();
    if (r->renderer_) SDL_DestroyRenderer(std::exchange(r->renderer_, nullptr));
    return std::exchange(r->surface_, nullptr);
}

bool Renderer::BeginCapture(World& world, Node* subtree, Vec2 origin, int w, int h) {
    if (!surface_ || w != surface_->w || h != surface_->h) return false;
    invalid_ = true;  // the frame's pixels are overwritten
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    drawer_->SetHover(nullptr);  // a picture never shows the mouse
    drawer_->DeferTextures(true);
    drawer_->Collect(world, subtree, origin, {float(w), float(h)});
    drawer_->DeferTextures(false);
    drawer_->BeginParts();
    return true;
}

bool Renderer::ContinueCapture(std::chrono::steady_clock::time_point until) { return drawer_->DrawPart(until); }

bool Renderer::CapturePending() const { return drawer_->PartsPending(); }

SDL_Surface* CapturePicture(World& world, Node* subtree, Vec2 origin, int w, int h) {
    world.captures().Finish();  // it draws on the capture renderer
    if (Renderer* screen = world.ScreenRenderer())
        if (SDL_Surface* out = screen->Capture(world, subtree, origin, w, h)) return out;
    Renderer* soft = world.CaptureRenderer(w, h);
    SDL_Surface* out = soft ? soft->Capture(world, subtree, origin, w, h) : nullptr;
    if (!out) spdlog::error("render: cannot capture a picture of {}x{}: {}", w, h, SDL_GetError());
    return out;
}

bool RenderToSurface(World& world, Node* subtreeOrNull, SDL_Surface* target, Vec2 screenOrigin) {
    if (!target || target->w <= 0 || target->h <= 0) {
        spdlog::error("render: no target surface to capture into");
        return false;
    }
    // Draw on RGBA and copy over, so targets of any pixel format (RGB included) work.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    if (!r) {
        spdlog::error("render: cannot capture: {}", SDL_GetError());
        SDL_FreeSurface(canvas);
        return false;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    {
        SceneDrawer drawer(r, canvas, nullptr, Renderer::CompositingDefault());
        drawer.Draw(world, subtreeOrNull, screenOrigin, {float(target->w), float(target->h)});
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
    bool ok = SDL_BlitSurface(canvas, nullptr, target, nullptr) == 0;
    if (!ok) spdlog::error("render: cannot copy the capture: {}", SDL_GetError());
    SDL_FreeSurface(canvas);
    return ok;
}

}  // namespace engine
