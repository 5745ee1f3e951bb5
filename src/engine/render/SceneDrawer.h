#pragma once
// The scene drawer, shared by the renderer's parts (render/ only): the class and the
// constants and helpers its parts share.
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include "engine/assets/Sprite.h"
#include "engine/base/Guard.h"
#include "engine/picture/PngWriter.h"
#include "engine/render/Compose.h"
#include "engine/render/PictureCapture.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusOverlay.h"

namespace engine {

namespace drawing {

inline constexpr SDL_Color kBackground{32, 32, 36, 255};
inline constexpr uint64_t kEvictAfterFrames = 120;  // textures unused this long are dropped
inline constexpr float kMaxTiles = 20000;           // a tiny tile over a huge rect draws stretched
inline constexpr float kPi = 3.14159265358979f;
// A picture drawn in parts cuts commands larger than this into bands of rows.
inline constexpr int kBandPixels = 200000;
inline constexpr int kBandRows = 96;
inline constexpr size_t kTintsPerTexture = 4;        // tinted copies kept per picture or text
inline constexpr uint64_t kSizedCopyFrames = 2;      // sized copies unused this long are dropped

// Multiplies `tint` into every pixel of an ARGB8888 surface, as SDL's modulating blitters
// do: channel * mod / 255.
inline void MultiplyTint(SDL_Surface* argb, SDL_Color tint) {
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 255) * tint.r / 255, g = ((p >> 8) & 255) * tint.g / 255,
                   b = (p & 255) * tint.b / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

// Source over for colours already multiplied by their alpha (a kept layer's picture).
inline const SDL_BlendMode kPremultiplied =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

inline Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct Clip {
    bool on = false;
    SDL_Rect rect{0, 0, 0, 0};
};

// The upright box around a quad's four corners, in drawing units.
struct Extent {
    float minX, minY, maxX, maxY;
};
inline Extent ExtentOf(const SDL_FPoint (&corners)[4]) {
    Extent e{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const SDL_FPoint& p : corners) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

}  // namespace drawing

// Draws the scene with one SDL renderer: a frame is collected into a draw list by the scene
// walk, then drawn whole, inside its damage only, or in bands over several frames, from
// textures the cache keeps between frames. This class and SceneDrawer.cpp hold the order
// of those steps; each part lives in its own file (named at its section below).
class SceneDrawer {
public:
    // `target` (headless) or `window`: the pixels a software renderer draws into, which
    // pixman composites into directly when `compose` (and pixman is built in).
    explicit SceneDrawer(SDL_Renderer* r, SDL_Surface* target = nullptr, SDL_Window* window = nullptr, bool compose = true);
    ~SceneDrawer();
    // Whether fills and copies are composited by pixman rather than SDL's blitters. Then a
    // part of a frame is exact without sized copies: the sampling does not depend on the clip.
    bool Composes() const { return compose_; }
    // Draws `subtree` (or the whole scene) with screen point `origin` at target pixel 0, 0;
    // `view` is the target's size in drawing units (nothing outside it is drawn).
    void Draw(World& world, Node* subtree, Vec2 origin, Vec2 view);
    // Draw in two halves: Collect walks the scene into commands, Flush draws them.
    // `screenFrame`: a frame for the screen, which may draw tints from tinted copies;
    // pictures (captures) are drawn as SDL modulates, so two of one scene always match.
    void Collect(World& world, Node* subtree, Vec2 origin, Vec2 view, bool screenFrame = false);
    void Flush();
    // Collect for parts: pictures without a texture yet get it when drawn, so the frame
    // that takes a picture does not make them all.
    void DeferTextures(bool on) { deferTextures_ = on; }
    // Or in parts, over several frames: BeginParts keeps the collected commands, each
    // DrawPart draws on from where the last stopped until `until` (at least one step: a
    // command, or a band of a large one) and says whether all are drawn. The textures stay
    // as they were when collected.
    void BeginParts();
    bool DrawPart(std::chrono::steady_clock::time_point until);
    bool PartsPending() const { return partNext_ < parts_.size(); }
    // The collected frame is the one drawn last, with the same textures.
    bool SameAsLast() const;
    // The collected frame hides the whole target under one opaque command (no clear needed).
    bool Covered() const;
    // Whether tinted pictures and texts may be drawn from tinted copies (software targets).
    void SetTintCopies(bool on) { tintCopies_ = on; }
    // Whether upright scaled pictures and texts of a screen frame are drawn from copies at
    // the size they land at (software targets). SDL's software renderer cuts a scaled copy
    // by a clip with a rounded source rect, a pixel off the copy drawn whole; a copy at its
    // own pixel size cuts exactly, so a part of a frame then looks as the whole frame.
    void SetSizedCopies(bool on) { sizedCopies_ = on; }
    // Where the collected frame differs from the one drawn last (drawing units, rounded
    // out); false when it cannot tell (new textures) or most of the target changed.
    bool Damage(SDL_Rect& out) const;
    // Draws the collected frame inside `area` only, over the last frame's pixels.
    void FlushArea(const SDL_Rect& area);
    // The graphic to draw lit and framed under a resting mouse for the next Collect
    // (nullptr: none). Only the screen shows it; captures of the room never do.
    void SetHover(const Graphic* g) { hover_ = g; }
    // The hover frame: a dark band outside a white one around the control, so that one of
    // them stands out on pale art and the other on dark art.
    static constexpr SDL_Color kHoverDark{90, 61, 92, 255};
    static constexpr SDL_Color kHoverLight{255, 255, 255, 255};
    // How many tinted copies of pictures and texts are kept (at their own size).
    size_t TintedCopies() const;
    // How many copies at a drawn size are kept.
    size_t SizedCopies() const;
    // Whether screen frames keep the subtrees marked as layers in pictures of their own
    // (on by default; off while the whole output is scaled).
    void SetLayers(bool on) { layersOn_ = on; }
    // The layers kept now, and the layer pixels the last drawn frame drew again.
    size_t KeptLayers() const {
        return size_t(std::count_if(layers_.begin(), layers_.end(), [](const auto& l) { return l.second.texture != nullptr; }));
    }
    uint64_t LayerPixelsDrawn() const { return layerPixelsDrawn_; }

private:
    // A copy of a texture with a tint multiplied into its pixels. SDL's software blitters
    // modulate colours several times slower than they blend, so a software target draws a
    // tinted picture from such a copy. Whether a copy is used depends on the frame alone (never
    // on what came before), so the same scene always gives the same pixels.
    struct TintedCopy {
        SDL_Color tint{255, 255, 255, 255};
        SDL_Texture* texture = nullptr;
        uint64_t seen = 0;    // the frame it was last asked for
        uint64_t frames = 0;  // on how many frames it was asked for
        // A sized copy: the part `src` scaled to w x h (w == 0: the whole, at its own size).
        SDL_Rect src{0, 0, 0, 0};
        int w = 0, h = 0;
    };
    using Tints = std::vector<TintedCopy>;
    struct SpriteTexture {
        std::weak_ptr<Sprite> sprite;
        unsigned version = 0;
        SDL_Texture* texture = nullptr;
        uint64_t used = 0;
        bool opaque = false;  // every pixel has full alpha
        SDL_Texture* light = nullptr;  // the picture's shape in white, made when first hovered
        Tints tints;
        SDL_Surface* lightPixels = nullptr;  // software targets: the white shape, for sized copies
        Tints lightCopies;                   // the white shape at drawn sizes
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
        SDL_Texture* colors = nullptr;   // colour emoji, drawn untinted over `texture`
        float width = 0, height = 0;     // the laid-out block, in pixels
        float pad = 0;                   // extra pixels on each side for glyph overhang
        uint64_t used = 0;
        SDL_Surface* pixels = nullptr;   // software targets: the glyphs, for tinted copies
        Tints tints;
    };
    // One quad in a node's local space, as it lands on the target.
    struct Quad {
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
        SDL_FPoint corners[4];  // bottom-left, bottom-right, top-right, top-left
    };
    // One fill or copy of the frame, drawn once the whole frame is known.
    struct Command {
        Quad q;
        SDL_Texture* texture = nullptr;  // nullptr: a fill
        SDL_Rect src{0, 0, 0, 0};
        bool hasSrc = false;
        SDL_Color color{255, 255, 255, 255};
        bool opaque = false;  // hides whatever is below it: drawn without blending
        drawing::Clip clip;
        SpritePtr pending;  // a picture whose texture is made when it is drawn (in parts)
        // Drawn from a tinted copy: the texture and tint it was made from. A copy may be
        // made where an older one sat, so frames are compared by these too.
        SDL_Texture* source = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        bool sized = false;  // `texture` is `src` of `source` at the whole pixels of `q.dst`
        // A copy of a kept layer's picture: which layer, which drawing of it, and the part
        // (target pixels) that drawing changed since the frame drawn last.
        const void* layer = nullptr;
        uint64_t layerVersion = 0;
        SDL_Rect layerChanged{0, 0, 0, 0};
        bool operator==(const Command& o) const;
    };
    // A subtree drawn once into a picture of its own (see Node::SetKeptLayer). Its
    // commands are kept in the picture's coordinates, so a layer moved by whole pixels
    // finds them unchanged and is only copied to its new place.
    struct Layer {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // composited: the texture's pixels, drawn into by pixman
        int w = 0, h = 0;
        std::vector<Command> commands;  // as the picture shows them (or will, once drawn)
        bool opaque = false;            // its first shown command covers the whole picture
        uint64_t version = 0;           // a new number whenever its pixels are to change
        uint64_t seen = 0;              // the screen frame it was last collected in
        bool dirty = false;             // `pending` is still to be drawn into the picture
        SDL_Rect pending{0, 0, 0, 0};   // picture pixels to draw again
    };

    // ---- the scene walk (SceneWalk.cpp): nodes into the draw list ----
    // `scale`: the canvas scale found above the node; negative while no canvas is above.
    void DrawNode(Node& node, drawing::Clip clip, float scale);
    void DrawImage(const Node& node, const Image& image, float alpha, float scale);
    void DrawImageCommands(const Node& node, const Image& image, float alpha, float scale);
    void DrawText(const Node& node, const Text& text, float alpha, float scale);
    bool ScreenClip(const Node& node, drawing::Clip& clip) const;
    bool MakeQuad(const Node& node, Rect local, float scale, Quad& out) const;
    bool OnTarget(const Quad& q) const;
    void Fill(const Quad& q, Color c);
    // `tints` and `pixels` (both may be null): where tinted copies of `t` are kept and the
    // pixels they are made from.
    void Copy(const Quad& q, SDL_Texture* t, const SDL_Rect* src, Color c, bool opaquePixels, Tints* tints = nullptr,
              SDL_Surface* pixels = nullptr);
    // Lights the picture just copied (the last command) as a hovered button: `shape` is the
    // picture's white silhouette (nullptr for a plain panel).
    void Light(SDL_Texture* shape, SpriteTexture* entry = nullptr);
    // Queues a command unless it lands wholly outside the target or its clip.
    void Push(Command&& c);
    // Queues the hover frame kept by the walk (last, over everything the walk drew).
    void PushHoverFrame();

    // Draws `parent`'s children, a run of marked siblings as one kept layer.
    void DrawChildren(Node& parent, drawing::Clip clip, float scale);

    // ---- kept layers (Layers.cpp) ----
    // Turns the commands queued from `start` on (one layer's) into one copy of its picture,
    // noting what must be drawn into that picture again; `made_` from `madeFrom` on holds
    // the textures made while they were queued. Leaves them as they are when the layer
    // cannot be kept.
    void KeepLayer(const Node& first, size_t start, size_t madeFrom);
    // Whether two lists differ in float noise of their places only.
    static bool Near(const std::vector<Command>& a, const std::vector<Command>& b);
    // Draws what changed into the kept pictures (before the frame that copies them).
    void DrawLayers();
    // Drops layers not collected lately (screen frames only) or all of them.
    void EvictLayers();
    void FreeLayer(Layer& layer);
    void FreeLayers();
    // Whether this renderer can blend a picture whose colours are premultiplied.
    bool BlendsPremultiplied();

    // ---- the texture cache (TextureCache.cpp) ----
    SpriteTexture* TextureOf(const SpritePtr& sprite);
    // The texture made for `sprite` already, or nullptr.
    SpriteTexture* Cached(const SpritePtr& sprite);
    // The white silhouette of an image's picture, made once per picture.
    SDL_Texture* LightOf(const Image& image);
    TextTexture& TextTextureOf(const Text& text, int pixelSize, Vec2 box);
    // The copy of a texture with `tint` in its pixels (made now when missing); null when
    // none can be had this frame.
    SDL_Texture* TintedTexture(Tints& tints, SDL_Color tint, SDL_Surface* pixels);
    // The copy of the part `src` of `pixels` scaled to w x h, `tint` in its pixels (made
    // now when missing); null when it cannot be made.
    SDL_Texture* SizedTexture(Tints& copies, const SDL_Rect& src, int w, int h, SDL_Color tint, SDL_Surface* pixels);
    // Draws `cmd` from a copy of its part of `pixels` at the size it lands at (see
    // SetSizedCopies), kept in `copies`; false (nothing changed) when it need not or cannot.
    bool UseSizedCopy(Command& cmd, Tints& copies, SDL_Surface* pixels);
    void FreeTints(Tints& tints);
    void FreeLight(SpriteTexture& e);
    // Every texture is made and let go through these: composited, a texture keeps its pixels
    // premultiplied for pixman (SDL's software textures are surfaces that never move).
    SDL_Texture* NewTexture(SDL_Surface* pixels);
    SDL_Texture* NewBlankTexture(int w, int h);
    // Writes straight-alpha ARGB8888 rows into `rows` of a texture.
    bool Upload(SDL_Texture* t, const SDL_Rect& rows, const void* argb, int pitch);
    void Drop(SDL_Texture* t);
    // Drops the tinted copies not asked for lately.
    void EvictTints(Tints& tints);
    void Evict();

    // ---- damage (Damage.cpp) ----
    // The target pixels a command may touch; false when none.
    bool Bounds(const Command& c, SDL_Rect& out) const;
    // Where list `b` differs from list `a` (the pixels either may touch); false when nowhere.
    bool ChangedArea(const std::vector<Command>& a, const std::vector<Command>& b, SDL_Rect& out) const;

    // ---- bands (Bands.cpp) ----
    // Gives a command its texture now; false when the picture has none to give.
    bool Resolve(Command& c);
    // Makes the next band of a large picture's texture; true when there is nothing left to
    // make in bands (Resolve then finds or makes the texture).
    bool MakeSome(const SpritePtr& sprite);
    // Whether a command cut by a clip draws exactly the pixels it draws whole there: an
    // upright fill, or an upright copy at its own pixel size (SDL's software renderer cuts
    // a scaled copy's source with rounding).
    bool Bandable(const Command& c) const;

    // ---- orchestration (SceneDrawer.cpp) ----
    // Whether a command hides the whole target: opaque, upright, over all of it.
    bool Covers(const Command& c) const;
    // The first command to draw: the last one that covers the whole target hides the rest.
    size_t FirstShown(const std::vector<Command>& commands) const;
    // Makes the target's pixels ready for pixman, after whatever SDL has queued.
    void BeginCompose();
    // Draws one command, clipped to `clip` (nullptr: the whole target).
    void Execute(const Command& c, const SDL_Rect* clip);
    // The same with pixman; false when it cannot (SDL draws it).
    bool Compose(const Command& c, const SDL_Rect* clip);
    // Leaves the renderer as the next frame expects it and keeps this frame's commands.
    void EndFrame();

    SDL_Renderer* r_;
    bool software_ = false;  // textures in the target's own format blit fastest
    bool compose_ = false;   // pixman draws fills and copies (textures premultiplied)
    SDL_Surface* target_ = nullptr;
    SDL_Window* window_ = nullptr;  // a software window: its surface is asked for each frame
    bool targetReady_ = false;      // the compositor points at the target's pixels
    bool sdlPending_ = false;       // SDL drew since the last flush
    float scaleX_ = 1, scaleY_ = 1;
    drawing::Compositor compositor_;
    std::unordered_map<SDL_Texture*, drawing::Compositor::Picture*> pictures_;
    bool tintCopies_ = true;  // tinted pictures may be drawn from tinted copies
    bool sizedCopies_ = false;  // scaled pictures are drawn from copies at their drawn size
    bool screenFrame_ = false;  // what is being collected is a frame for the screen
    World* world_ = nullptr;
    const Graphic* hover_ = nullptr;
    struct HoverFrame {
        bool on = false;
        SDL_FRect box{};  // the hovered control as drawn, target pixels
        drawing::Clip clip;
        float scale = 1;
    } hoverFrame_;
    Vec2 origin_, view_;
    // Nodes drawn scaled (Node::DrawScale) map the points below them: p -> p * drawK_ + drawB_.
    float drawK_ = 1;
    Vec2 drawB_;
    drawing::Clip clip_;  // the clip of what is being queued
    std::vector<Command> commands_, last_;
    std::vector<Command> parts_;  // a frame being drawn in parts
    size_t partNext_ = 0;
    int bandRow_ = 0;  // rows of the current command drawn so far, when banded
    struct Making {
        SpritePtr sprite;
        SDL_Texture* texture = nullptr;
        int row = 0;
        bool opaque = false;
    } making_;  // a large texture being made in bands
    bool deferTextures_ = false;
    SpritePtr pendingSprite_;  // the picture being queued without a texture
    bool texturesMade_ = false;  // a texture was made while collecting (addresses may repeat)
    std::vector<const SDL_Texture*> made_;  // the textures made while collecting
    void Made(const SDL_Texture* t) {
        texturesMade_ = true;
        made_.push_back(t);
    }
    uint64_t frame_ = 0;
    bool layersOn_ = true;
    bool inLayer_ = false;  // queuing a layer's commands (layers do not nest)
    int premultiplied_ = -1;  // BlendsPremultiplied, once asked: -1 not yet
    uint64_t layerPixelsDrawn_ = 0;
    uint64_t layerDrawings_ = 0;  // layer versions: never the same number twice
    std::unordered_map<const Node*, Layer> layers_;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::unordered_map<std::string, TextTexture> texts_;
};

}  // namespace engine
