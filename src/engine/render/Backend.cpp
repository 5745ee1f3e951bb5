// The backend: a window (accelerated, software as a fallback) or a headless surface, and software-GL detection.
#include "engine/render/Renderer.h"

#include "engine/render/SceneDrawer.h"

namespace engine {

using namespace drawing;

bool IsSoftwareGl(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "software"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

namespace {
bool composeByDefault = true;

// The GL implementation behind an SDL renderer ("llvmpipe (LLVM 15...)"), or nullptr when
// it is not a GL one.
const char* GlRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    return get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;  // SDL left its context current
}
}  // namespace

void Renderer::SetCompositingDefault(bool on) { composeByDefault = on; }

bool Renderer::CompositingDefault() { return composeByDefault; }

std::unique_ptr<Renderer> Renderer::CreateHeadless(int w, int h) {
    if (w <= 0 || h <= 0) {
        spdlog::error("render: bad headless size {}x{}", w, h);
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // ARGB8888 is the format SDL's software blits and fills handle fastest.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    r->renderer_ = r->surface_ ? SDL_CreateSoftwareRenderer(r->surface_) : nullptr;
    if (!r->renderer_) {
        spdlog::error("render: cannot create the headless renderer: {}", SDL_GetError());
        return nullptr;
    }
    r->drawer_ = std::make_unique<SceneDrawer>(r->renderer_, r->surface_, nullptr, composeByDefault);
    r->software_ = true;
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const char* title, int w, int h, bool resizable) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        spdlog::error("render: no video: {}", SDL_GetError());
        return nullptr;
    }
    r->videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!r->window_) {
        spdlog::error("render: cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                          SDL_RENDERER_TARGETTEXTURE);
    const char* gl = r->renderer_ ? GlRendererName(r->renderer_) : nullptr;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // a renderer the player named is kept
    if (IsSoftwareGl(gl) && !(asked && *asked)) {
        // A GL that rasterises on the CPU copies the whole kept frame to the screen for every
        // change; SDL's own software renderer draws into the window's own pixels (not a GL
        // texture standing in for them), of which only the changed part is sent.
        std::string name = gl;
        SDL_DestroyRenderer(r->renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
        if (r->renderer_) {
            spdlog::info("render: the GL is {}: drawing with SDL's software renderer", name);
        } else {
            spdlog::warn("render: no software renderer on the window ({}); drawing with {}", SDL_GetError(), name);
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                                  SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (!r->renderer_) {
        spdlog::warn("render: no accelerated renderer ({}), drawing in software", SDL_GetError());
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        spdlog::error("render: cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    r->drawer_ = std::make_unique<SceneDrawer>(r->renderer_, nullptr, r->window_, composeByDefault);
    r->SetPartialRedraw(true);
    return r;
}

Renderer::~Renderer() {
    drawer_.reset();  // its textures belong to the renderer
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Renderer::PrepareTarget() {
    // A window's back buffer is undefined after presenting, so frames are drawn into a
    // texture that screenshots can still read.
    if (!window_ || !SDL_RenderTargetSupported(renderer_)) return false;
    // SDL's software renderer draws into the window's surface, which keeps its pixels.
    if (software_) return false;
    int w = 0, h = 0, tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != w || th != h) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!target_) return false;
    }
    return SDL_SetRenderTarget(renderer_, target_) == 0;
}

SDL_Surface* Renderer::ReadPixels() {
    if (!renderer_) return nullptr;
    bool offscreen = target_ && SDL_SetRenderTarget(renderer_, target_) == 0;
    Vec2 size = OutputSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* out = w > 0 && h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (out && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        spdlog::error("render: cannot read pixels: {}", SDL_GetError());
        SDL_FreeSurface(out);
        out = nullptr;
    }
    if (offscreen) SDL_SetRenderTarget(renderer_, nullptr);
    return out;
}

bool Renderer::SavePng(const std::string& path) {
    // Headless, the frame surface is written as it is; no converted copy.
    if (surface_) return WritePng(path, surface_, true);
    SDL_Surface* pixels = ReadPixels();
    if (!pixels) return false;
    bool ok = WritePng(path, pixels, true);
    SDL_FreeSurface(pixels);
    return ok;
}

}  // namespace engine
