#pragma once
// Draws the scene graph with SDL: into a window (accelerated, software as a fallback) or
// headless onto a surface. Both paths share one scene drawer, so a headless screenshot
// shows what a player sees.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class World;
class Node;
class SceneDrawer;

class Renderer {
public:
    // Opens a window of w x h; nullptr and a log line when no display can be used.
    static std::unique_ptr<Renderer> CreateWindow(const char* title, int w, int h, bool resizable);
    // Draws into an RGBA surface of w x h without any display.
    static std::unique_ptr<Renderer> CreateHeadless(int w, int h);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws the whole scene, then the overlay hook; a window is presented. A world
    // whose screen size differs from the output is scaled to fill it. With `skipUnchanged`
    // a frame that would look exactly like the last one is neither drawn nor presented.
    // True when it drew.
    bool Render(World& world, bool skipUnchanged = false);
    // The next Render draws even when nothing changed (the window was uncovered).
    void Invalidate() { invalid_ = true; }
    // With `skipUnchanged`, a frame that differs from the last in a part draws that part
    // only. On for windows, off by default headless. SDL's software renderer draws a scaled
    // picture cut by a clip a pixel off, so with it on a software renderer draws upright
    // scaled pictures from copies at their drawn size, in whole frames too (not while the
    // whole output is scaled: then software frames are drawn whole).
    void SetPartialRedraw(bool on);
    // The part of the output (drawing units) the last Render drew.
    SDL_Rect LastDrawnArea() const { return lastArea_; }
    // Writes the last rendered picture as a PNG.
    bool SavePng(const std::string& path);
    // A copy of the last rendered picture in RGBA32 (the caller frees it); nullptr on error.
    SDL_Surface* ReadPixels();
    // Draws `subtree` alone on a transparent w x h picture whose pixel (0, 0) is screen point
    // `origin` and returns a copy of its pixels (the caller frees it), reusing this
    // renderer's textures; the next Render draws the frame again. nullptr when this
    // renderer cannot (a window whose drawable is not w x h).
    SDL_Surface* Capture(World& world, Node* subtree, Vec2 origin, int w, int h);
    // The same picture drawn over several calls (headless renderers only): BeginCapture
    // takes what `subtree` shows now, ContinueCapture draws on until `until` (at least one
    // command) and says whether the picture is whole, then CapturedPixels copies it out.
    // A Render or Capture in between would draw over it: finish it first.
    bool BeginCapture(World& world, Node* subtree, Vec2 origin, int w, int h);
    bool ContinueCapture(std::chrono::steady_clock::time_point until);
    bool CapturePending() const;
    // A copy of the headless frame's pixels (the caller frees it); nullptr on error.
    SDL_Surface* CapturedPixels() const;
    // The headless frame's pixels themselves (the caller frees them), with `r`, its surface
    // and its textures let go: no copy of a picture that is done. nullptr without any.
    static SDL_Surface* TakePixels(std::unique_ptr<Renderer> r);
    // Drawable size in pixels.
    Vec2 OutputSize() const;
    // Sets the hook drawn after the scene on every Render (full-screen ad overlays); an
    // empty function removes it.
    void DrawOverlay(std::function<void(SDL_Renderer*)> hook);
    SDL_Renderer* Sdl() const { return renderer_; }
    // Tinted copies of pictures and texts the software renderer keeps (a tinted picture is
    // drawn from a copy with the tint in its pixels).
    size_t TintedCopies() const;
    // Copies of scaled pictures and texts at the size they are drawn at (software renderers
    // with partial redraw).
    size_t SizedCopies() const;
    // Off: every tint is modulated by SDL while drawing (for comparisons); on by default.
    void SetTintCopies(bool on);
    // Off: subtrees marked as kept layers are drawn as any other (for comparisons); on by
    // default. The layers kept now, and the layer pixels the last Render drew again.
    void SetKeptLayers(bool on);
    size_t KeptLayers() const;
    uint64_t LayerPixelsDrawn() const;
    // Software renderers composite with pixman where it is built in (on by default); off,
    // SDL's own blitters draw (for comparisons). Starts the drawer afresh: its textures and
    // settings go.
    void SetCompositing(bool on);
    bool Composites() const;
    // The same for every software renderer made from now on (captures too): for comparisons.
    static void SetCompositingDefault(bool on);
    static bool CompositingDefault();
    SDL_Window* Window() const { return window_; }

private:
    Renderer() = default;
    bool PrepareTarget();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;    // headless pixels
    SDL_Texture* target_ = nullptr;     // accelerated window: the frame kept readable after presenting
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false;
    bool invalid_ = true;
    bool partialRedraw_ = false;
    bool software_ = false;  // SDL's software renderer
    bool keptLayers_ = true;
    SDL_Rect lastArea_{0, 0, 0, 0};
    Vec2 lastOutput_;
    std::vector<float> lastFocus_;  // the keyboard focus as last drawn
    std::unique_ptr<SceneDrawer> drawer_;
    std::function<void(SDL_Renderer*)> overlay_;
};

// Whether a GL renderer's name (GL_RENDERER) is one that rasterises on the CPU.
bool IsSoftwareGl(const char* glRenderer);

// Draws `subtreeOrNull` (the whole scene when null) into `target` with the software
// renderer; target pixel (0, 0) shows screen point `screenOrigin`. Nothing drawn stays
// transparent. False and a log line on error.
bool RenderToSurface(World& world, Node* subtreeOrNull, SDL_Surface* target, Vec2 screenOrigin = {0, 0});

// A picture of `subtree` as Renderer::Capture draws it: read back from the world's screen
// renderer when it can, otherwise drawn by the world's capture renderer. The caller frees
// it; nullptr and a log line on error.
SDL_Surface* CapturePicture(World& world, Node* subtree, Vec2 origin, int w, int h);

}  // namespace engine
