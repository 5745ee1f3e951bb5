#include "engine/render/Renderer.h"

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

namespace {

constexpr SDL_Color kBackground{32, 32, 36, 255};
constexpr uint64_t kEvictAfterFrames = 120;  // textures unused this long are dropped
constexpr float kMaxTiles = 20000;           // a tiny tile over a huge rect draws stretched
constexpr float kPi = 3.14159265358979f;
// A picture drawn in parts cuts commands larger than this into bands of rows.
constexpr int kBandPixels = 200000;
constexpr int kBandRows = 96;
constexpr size_t kTintsPerTexture = 4;        // tinted copies kept per picture or text
constexpr uint64_t kSizedCopyFrames = 2;      // sized copies unused this long are dropped

// Multiplies `tint` into every pixel of an ARGB8888 surface, as SDL's modulating blitters
// do: channel * mod / 255.
void MultiplyTint(SDL_Surface* argb, SDL_Color tint) {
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

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

struct Clip {
    bool on = false;
    SDL_Rect rect{0, 0, 0, 0};
};

}  // namespace

// Walks the scene and draws it with one SDL renderer, caching textures between frames.
class SceneDrawer {
public:
    explicit SceneDrawer(SDL_Renderer* r);
    ~SceneDrawer();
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
    // The graphic to draw lit under a resting mouse for the next Collect (nullptr: none).
    // Only the screen shows it; captures of the room never do.
    void SetHover(const Graphic* g) { hover_ = g; }
    // How many tinted copies of pictures and texts are kept (at their own size).
    size_t TintedCopies() const;
    // How many copies at a drawn size are kept.
    size_t SizedCopies() const;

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
        Clip clip;
        SpritePtr pending;  // a picture whose texture is made when it is drawn (in parts)
        // Drawn from a tinted copy: the texture and tint it was made from. A copy may be
        // made where an older one sat, so frames are compared by these too.
        SDL_Texture* source = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        bool sized = false;  // `texture` is `src` of `source` at the whole pixels of `q.dst`
        bool operator==(const Command& o) const;
    };

    // `scale`: the canvas scale found above the node; negative while no canvas is above.
    void DrawNode(Node& node, Clip clip, float scale);
    void DrawImage(const Node& node, const Image& image, float alpha, float scale);
    void DrawImageCommands(const Node& node, const Image& image, float alpha, float scale);
    void DrawText(const Node& node, const Text& text, float alpha, float scale);
    bool MakeQuad(const Node& node, Rect local, float scale, Quad& out) const;
    bool OnTarget(const Quad& q) const;
    // The target pixels a command may touch; false when none.
    bool Bounds(const Command& c, SDL_Rect& out) const;
    void Fill(const Quad& q, Color c);
    // `tints` and `pixels` (both may be null): where tinted copies of `t` are kept and the
    // pixels they are made from.
    void Copy(const Quad& q, SDL_Texture* t, const SDL_Rect* src, Color c, bool opaquePixels, Tints* tints = nullptr,
              SDL_Surface* pixels = nullptr);
    // The copy of a texture with `tint` in its pixels (made now when missing); null when
    // none can be had this frame.
    SDL_Texture* TintedTexture(Tints& tints, SDL_Color tint, SDL_Surface* pixels);
    // The copy of the part `src` of `pixels` scaled to w x h, `tint` in its pixels (made
    // now when missing); null when it cannot be made.
    SDL_Texture* SizedTexture(Tints& copies, const SDL_Rect& src, int w, int h, SDL_Color tint, SDL_Surface* pixels);
    static void FreeTints(Tints& tints);
    static void FreeLight(SpriteTexture& e);
    // Draws `cmd` from a copy of its part of `pixels` at the size it lands at (see
    // SetSizedCopies), kept in `copies`; false (nothing changed) when it need not or cannot.
    bool UseSizedCopy(Command& cmd, Tints& copies, SDL_Surface* pixels);
    // Drops the tinted copies not asked for lately.
    void EvictTints(Tints& tints);
    // Lights the picture just copied (the last command) as a hovered button: `shape` is the
    // picture's white silhouette (nullptr for a plain panel).
    void Light(SDL_Texture* shape, SpriteTexture* entry = nullptr);
    // The white silhouette of an image's picture, made once per picture.
    SDL_Texture* LightOf(const Image& image);
    // Queues a command unless it lands wholly outside the target or its clip.
    void Push(Command&& c);
    // The first command to draw: the last one that covers the whole target hides the rest.
    size_t FirstShown(const std::vector<Command>& commands) const;
    void Execute(const Command& c);
    SpriteTexture* TextureOf(const SpritePtr& sprite);
    // The texture made for `sprite` already, or nullptr.
    SpriteTexture* Cached(const SpritePtr& sprite);
    // Gives a command its texture now; false when the picture has none to give.
    bool Resolve(Command& c);
    // Makes the next band of a large picture's texture; true when there is nothing left to
    // make in bands (Resolve then finds or makes the texture).
    bool MakeSome(const SpritePtr& sprite);
    // Whether a command cut by a clip draws exactly the pixels it draws whole there: an
    // upright fill, or an upright copy at its own pixel size (SDL's software renderer cuts
    // a scaled copy's source with rounding).
    bool Bandable(const Command& c) const;
    TextTexture& TextTextureOf(const Text& text, int pixelSize, Vec2 box);
    bool ScreenClip(const Node& node, Clip& clip) const;
    void Evict();
    // Leaves the renderer as the next frame expects it and keeps this frame's commands.
    void EndFrame();

    SDL_Renderer* r_;
    bool software_ = false;  // textures in the target's own format blit fastest
    bool tintCopies_ = true;  // tinted pictures may be drawn from tinted copies
    bool sizedCopies_ = false;  // scaled pictures are drawn from copies at their drawn size
    bool screenFrame_ = false;  // what is being collected is a frame for the screen
    World* world_ = nullptr;
    const Graphic* hover_ = nullptr;
    Vec2 origin_, view_;
    Clip clip_;  // the clip of what is being queued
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
    uint64_t frame_ = 0;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
    std::unordered_map<std::string, TextTexture> texts_;
};

SceneDrawer::SceneDrawer(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneDrawer::~SceneDrawer() {
    if (making_.texture) SDL_DestroyTexture(making_.texture);
    for (auto& [k, e] : sprites_) {
        SDL_DestroyTexture(e.texture);
        FreeLight(e);
        FreeTints(e.tints);
    }
    for (auto& [k, e] : texts_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.colors) SDL_DestroyTexture(e.colors);
        SDL_FreeSurface(e.pixels);
        FreeTints(e.tints);
    }
}

void SceneDrawer::EvictTints(Tints& tints) {
    if (PartsPending()) return;  // the picture being drawn may use them
    for (auto it = tints.begin(); it != tints.end();) {
        // A sized copy is of one size on screen: a picture growing or shrinking makes one a
        // frame, so those go soon.
        if (frame_ - it->seen > (it->w ? kSizedCopyFrames : kEvictAfterFrames)) {
            if (it->texture) SDL_DestroyTexture(it->texture);
            it = tints.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::FreeLight(SpriteTexture& e) {
    if (e.light) SDL_DestroyTexture(e.light);
    e.light = nullptr;
    SDL_FreeSurface(e.lightPixels);
    e.lightPixels = nullptr;
    FreeTints(e.lightCopies);
}

void SceneDrawer::FreeTints(Tints& tints) {
    for (auto& t : tints)
        if (t.texture) SDL_DestroyTexture(t.texture);
    tints.clear();
}

SDL_Texture* SceneDrawer::TintedTexture(Tints& tints, SDL_Color tint, SDL_Surface* pixels) {
    auto same = [&](const TintedCopy& t) {
        return t.w == 0 && t.tint.r == tint.r && t.tint.g == tint.g && t.tint.b == tint.b && t.tint.a == tint.a;
    };
    auto it = std::find_if(tints.begin(), tints.end(), same);
    if (it == tints.end()) {
        if (!pixels) return nullptr;
        if (std::count_if(tints.begin(), tints.end(), [](const TintedCopy& t) { return t.w == 0; }) >=
            std::ptrdiff_t(kTintsPerTexture)) {
            // The least recently used copy goes, of those the least used (a fade's last step
            // before a tint that holds still); never one this frame's commands (or a
            // picture being drawn in parts) already use.
            auto oldest = std::min_element(tints.begin(), tints.end(), [](const TintedCopy& a, const TintedCopy& b) {
                return std::tuple(a.w != 0, a.seen, a.frames) < std::tuple(b.w != 0, b.seen, b.frames);
            });
            if (oldest->seen == frame_ || PartsPending()) return nullptr;
            if (oldest->texture) SDL_DestroyTexture(oldest->texture);
            tints.erase(oldest);
        }
        tints.push_back({tint, nullptr, frame_, 0});
        it = tints.end() - 1;
    }
    if (!it->texture && pixels) {
        SDL_Surface* tinted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        if (tinted && !SDL_MUSTLOCK(tinted)) {
            MultiplyTint(tinted, tint);
            // No `texturesMade_`: commands name the source and tint of their copy.
            it->texture = SDL_CreateTextureFromSurface(r_, tinted);
            if (it->texture) SDL_SetTextureBlendMode(it->texture, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(tinted);
    }
    if (it->seen != frame_ || it->frames == 0) ++it->frames;
    it->seen = frame_;
    return it->texture;
}

SDL_Texture* SceneDrawer::SizedTexture(Tints& copies, const SDL_Rect& src, int w, int h, SDL_Color tint,
                                       SDL_Surface* pixels) {
    auto same = [&](const TintedCopy& t) {
        return t.w == w && t.h == h && SDL_RectEquals(&t.src, &src) && t.tint.r == tint.r && t.tint.g == tint.g &&
               t.tint.b == tint.b && t.tint.a == tint.a;
    };
    auto it = std::find_if(copies.begin(), copies.end(), same);
    if (it == copies.end()) {
        SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(pixels, &mode);
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha too
        SDL_Rect from = src;
        bool ok = sized && !SDL_MUSTLOCK(sized) && SDL_BlitScaled(pixels, &from, sized, nullptr) == 0;
        SDL_SetSurfaceBlendMode(pixels, mode);
        SDL_Texture* t = nullptr;
        if (ok) {
            if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255) MultiplyTint(sized, tint);
            // No `texturesMade_`: commands name the source, part and tint of their copy.
            t = SDL_CreateTextureFromSurface(r_, sized);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(sized);
        if (!t) return nullptr;
        copies.push_back({tint, t, frame_, 0, src, w, h});
        it = copies.end() - 1;
    }
    if (it->seen != frame_ || it->frames == 0) ++it->frames;
    it->seen = frame_;
    return it->texture;
}

bool SceneDrawer::Command::operator==(const Command& o) const {
    auto same = [](const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    bool corners = true;
    for (int i = 0; i < 4; ++i) corners = corners && q.corners[i].x == o.q.corners[i].x && q.corners[i].y == o.q.corners[i].y;
    return corners && same(q.dst, o.q.dst) && q.angle == o.q.angle && q.flip == o.q.flip && texture == o.texture &&
           hasSrc == o.hasSrc && (!hasSrc || SDL_RectEquals(&src, &o.src)) && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a && opaque == o.opaque &&
           clip.on == o.clip.on && (!clip.on || SDL_RectEquals(&clip.rect, &o.clip.rect)) && source == o.source &&
           tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a && sized == o.sized;
}

size_t SceneDrawer::TintedCopies() const {
    size_t n = 0;
    for (auto& [k, e] : sprites_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w == 0;
    for (auto& [k, e] : texts_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w == 0;
    return n;
}

size_t SceneDrawer::SizedCopies() const {
    size_t n = 0;
    for (auto& [k, e] : sprites_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w != 0;
    for (auto& [k, e] : texts_)
        for (auto& t : e.tints) n += t.texture != nullptr && t.w != 0;
    return n;
}

bool SceneDrawer::SameAsLast() const { return !texturesMade_ && commands_ == last_; }

bool SceneDrawer::Bounds(const Command& c, SDL_Rect& out) const {
    float minX = c.q.corners[0].x, maxX = minX, minY = c.q.corners[0].y, maxY = minY;
    for (const SDL_FPoint& p : c.q.corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A pixel of slack on each side: filtering and the scaled clip may reach that far.
    SDL_Rect r{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, 0, 0};
    r.w = int(std::ceil(maxX)) + 1 - r.x;
    r.h = int(std::ceil(maxY)) + 1 - r.y;
    SDL_Rect view{0, 0, int(std::ceil(view_.x)), int(std::ceil(view_.y))};
    if (!SDL_IntersectRect(&r, &view, &out)) return false;
    if (c.clip.on) {
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&out, &c.clip.rect, &clipped)) return false;
        out = clipped;
    }
    return true;
}

bool SceneDrawer::Damage(SDL_Rect& out) const {
    if (texturesMade_) return false;  // a new texture may sit at an old one's address
    const std::vector<Command>&a = last_, &b = commands_;
    // What stayed the same at both ends; the commands in between changed, moved or came
    // and went. Lists of the same length are compared command by command.
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    bool any = false;
    SDL_Rect area{0, 0, 0, 0};
    auto add = [&](const Command& c) {
        SDL_Rect r;
        if (!Bounds(c, r)) return;
        if (any)
            SDL_UnionRect(&area, &r, &area);
        else
            area = r;
        any = true;
    };
    if (a.size() == b.size()) {
        for (size_t i = head; i < a.size() - tail; ++i)
            if (!(a[i] == b[i])) {
                add(a[i]);
                add(b[i]);
            }
    } else {
        for (size_t i = head; i < a.size() - tail; ++i) add(a[i]);
        for (size_t i = head; i < b.size() - tail; ++i) add(b[i]);
    }
    if (!any) return false;  // changes that touch no pixel: rare, drawn whole
    // Past half the target a whole frame costs about the same.
    if (double(area.w) * area.h > 0.5 * double(view_.x) * view_.y) return false;
    out = area;
    return true;
}

void SceneDrawer::FlushArea(const SDL_Rect& area) {
    size_t first = FirstShown(commands_);
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        SDL_Rect r, clip;
        if (!Bounds(c, r) || !SDL_IntersectRect(&r, &area, &clip)) continue;
        // Clipped to the area, so the pixels around it keep the last frame's drawing.
        if (c.clip.on && !SDL_IntersectRect(&c.clip.rect, &area, &clip)) continue;
        if (!c.clip.on) clip = area;
        SDL_RenderSetClipRect(r_, &clip);
        Execute(c);
    }
    EndFrame();
}

void SceneDrawer::Draw(World& world, Node* subtree, Vec2 origin, Vec2 view) {
    hover_ = nullptr;
    Collect(world, subtree, origin, view);
    Flush();
}

void SceneDrawer::Collect(World& world, Node* subtree, Vec2 origin, Vec2 view, bool screenFrame) {
    screenFrame_ = screenFrame;
    world_ = &world;
    origin_ = origin;
    view_ = view;
    ++frame_;
    commands_.clear();
    texturesMade_ = false;
    if (!subtree) {
        for (size_t i = 0; i < world.Root().ChildCount(); ++i) DrawNode(*world.Root().Child(i), {}, -1);
    } else if (subtree->ActiveInHierarchy() && !subtree->IsDestroyed()) {
        // Masks above the captured subtree still clip it.
        Clip clip;
        bool visible = true;
        for (Node* a = subtree->Parent(); a && visible; a = a->Parent())
            if (auto* m = a->GetComponent<RectMask>(); m && m->enabled) visible = ScreenClip(*a, clip);
        bool underCanvas = false;
        for (Node* a = subtree->Parent(); a && !underCanvas; a = a->Parent())
            if (auto* c = a->GetComponent<Canvas>(); c && c->enabled) underCanvas = true;
        if (visible) DrawNode(*subtree, clip, underCanvas ? world.CanvasScale(*subtree) : -1);
    }
}

void SceneDrawer::Push(Command&& c) {
    float minX = c.q.corners[0].x, maxX = minX, minY = c.q.corners[0].y, maxY = minY;
    for (const SDL_FPoint& p : c.q.corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    float left = 0, top = 0, right = view_.x, bottom = view_.y;
    if (c.clip.on) {
        left = std::max(left, float(c.clip.rect.x));
        top = std::max(top, float(c.clip.rect.y));
        right = std::min(right, float(c.clip.rect.x + c.clip.rect.w));
        bottom = std::min(bottom, float(c.clip.rect.y + c.clip.rect.h));
    }
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) return;  // off the target
    commands_.push_back(std::move(c));
}

size_t SceneDrawer::FirstShown(const std::vector<Command>& commands) const {
    // Everything under an opaque, upright command that covers the whole target is hidden.
    for (size_t i = commands.size(); i-- > 0;) {
        const Command& c = commands[i];
        bool upright = std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE;
        bool clipped = c.clip.on && (c.clip.rect.x > 0 || c.clip.rect.y > 0 || float(c.clip.rect.x + c.clip.rect.w) < view_.x ||
                                     float(c.clip.rect.y + c.clip.rect.h) < view_.y);
        if (c.opaque && upright && !clipped && c.q.dst.x <= 0 && c.q.dst.y <= 0 && c.q.dst.x + c.q.dst.w >= view_.x &&
            c.q.dst.y + c.q.dst.h >= view_.y)
            return i;
    }
    return 0;
}

void SceneDrawer::Flush() {
    size_t first = FirstShown(commands_);
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    SDL_RenderSetClipRect(r_, nullptr);
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        bool same = c.clip.on == clipOn && (!clipOn || SDL_RectEquals(&c.clip.rect, &clipRect));
        if (!same) {
            SDL_RenderSetClipRect(r_, c.clip.on ? &c.clip.rect : nullptr);
            clipOn = c.clip.on;
            clipRect = c.clip.rect;
        }
        Execute(c);
    }
    EndFrame();
}

void SceneDrawer::EndFrame() {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    std::swap(last_, commands_);
    commands_.clear();
    Evict();
}

bool SceneDrawer::MakeSome(const SpritePtr& sprite) {
    SDL_Surface* pixels = sprite->Surface();
    if (!software_ || !pixels || double(pixels->w) * pixels->h <= kBandPixels ||
        pixels->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(pixels))
        return true;  // made whole when resolved
    if (making_.sprite != sprite) {
        if (making_.texture) SDL_DestroyTexture(making_.texture);
        making_ = {sprite, SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h), 0,
                   !sprite->IsCropped()};
        if (!making_.texture) return true;  // TextureOf says why
    }
    // The rows TextureOf would convert in one go, a band at a time, with its opaque scan.
    int rows = std::min(kBandRows, pixels->h - making_.row);
    std::vector<Uint32> band(static_cast<size_t>(pixels->w) * rows);
    const Uint8* from = static_cast<const Uint8*>(pixels->pixels) + static_cast<ptrdiff_t>(making_.row) * pixels->pitch;
    SDL_ConvertPixels(pixels->w, rows, SDL_PIXELFORMAT_RGBA32, from, pixels->pitch, SDL_PIXELFORMAT_ARGB8888, band.data(),
                      pixels->w * 4);
    for (size_t i = 0; making_.opaque && i < band.size(); ++i) making_.opaque = (band[i] >> 24) == 255;
    SDL_Rect at{0, making_.row, pixels->w, rows};
    SDL_UpdateTexture(making_.texture, &at, band.data(), pixels->w * 4);
    making_.row += rows;
    if (making_.row < pixels->h) return false;
    SDL_SetTextureBlendMode(making_.texture, SDL_BLENDMODE_BLEND);
    auto old = sprites_.find(sprite.get());
    if (old != sprites_.end()) {
        SDL_DestroyTexture(old->second.texture);
        FreeLight(old->second);
        FreeTints(old->second.tints);
    }
    sprites_[sprite.get()] = {sprite, sprite->Version(), making_.texture, frame_, making_.opaque, nullptr, {}, nullptr, {}};
    texturesMade_ = true;
    making_ = {};
    return true;
}

bool SceneDrawer::Resolve(Command& c) {
    const SpriteTexture* e = TextureOf(c.pending);
    c.pending.reset();
    if (!e) return false;
    c.texture = e->texture;
    // As Copy decides it for a texture at hand.
    bool upright = std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE;
    c.opaque = e->opaque && c.color.a == 255 && upright;
    return true;
}

bool SceneDrawer::Bandable(const Command& c) const {
    if (std::abs(c.q.angle) >= 0.01 || c.q.flip != SDL_FLIP_NONE) return false;
    if (!c.texture) return true;
    int w = c.src.w, h = c.src.h;
    if (!c.hasSrc && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
    return std::abs(c.q.dst.w - float(w)) < 1e-3f && std::abs(c.q.dst.h - float(h)) < 1e-3f;
}

void SceneDrawer::BeginParts() {
    parts_ = std::move(commands_);
    commands_.clear();
    partNext_ = FirstShown(parts_);
    bandRow_ = 0;
}

bool SceneDrawer::DrawPart(std::chrono::steady_clock::time_point until) {
    if (!PartsPending()) return true;
    // A part starts unclipped: the last one ended so.
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    do {
        Command& c = parts_[partNext_];
        if (c.pending && !MakeSome(c.pending)) continue;  // a large texture is made in bands too
        if (c.pending && !Resolve(c)) {
            ++partNext_;
            continue;
        }
        // A large command goes in bands of rows, one a step, so no step takes long.
        Clip clip = c.clip;
        SDL_Rect bounds;
        if (Bandable(c) && Bounds(c, bounds) && bounds.w * bounds.h > kBandPixels) {
            SDL_Rect band{bounds.x, bounds.y + bandRow_, bounds.w, std::min(kBandRows, bounds.h - bandRow_)};
            bandRow_ += kBandRows;
            if (bandRow_ >= bounds.h) {
                bandRow_ = 0;
                ++partNext_;
            }
            clip.on = true;  // the bounds lie inside the command's own clip
            clip.rect = band;
        } else {
            ++partNext_;
        }
        bool same = clip.on == clipOn && (!clipOn || SDL_RectEquals(&clip.rect, &clipRect));
        if (!same) {
            SDL_RenderSetClipRect(r_, clip.on ? &clip.rect : nullptr);
            clipOn = clip.on;
            clipRect = clip.rect;
        }
        Execute(c);
        // SDL queues the drawing: the time is spent only once it is flushed.
        SDL_RenderFlush(r_);
    } while (PartsPending() && std::chrono::steady_clock::now() < until);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (PartsPending()) return false;
    std::swap(last_, parts_);
    parts_.clear();
    partNext_ = 0;
    Evict();
    return true;
}

bool SceneDrawer::ScreenClip(const Node& node, Clip& clip) const {
    Rect s = node.ScreenRect();
    SDL_Rect mine{static_cast<int>(std::floor(s.x - origin_.x)), static_cast<int>(std::floor(s.y - origin_.y)),
                  0, 0};
    mine.w = static_cast<int>(std::ceil(s.x + s.w - origin_.x)) - mine.x;
    mine.h = static_cast<int>(std::ceil(s.y + s.h - origin_.y)) - mine.y;
    if (clip.on) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clip.rect, &mine, &both)) return false;
        mine = both;
    }
    if (mine.w <= 0 || mine.h <= 0) return false;
    clip.on = true;
    clip.rect = mine;
    return true;
}

void SceneDrawer::DrawNode(Node& node, Clip clip, float scale) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    float alpha = GroupAlpha(node);
    if (alpha <= 0) return;  // a group at zero hides the whole subtree
    // The topmost canvas decides the scale of everything below it: found once per subtree.
    if (scale < 0 && node.HasKind(Component::kCanvas))
        if (auto* c = node.GetComponent<Canvas>(); c && c->enabled) scale = world_->CanvasScale(node);
    float drawScale = scale < 0 ? 1.f : scale;
    clip_ = clip;
    if (node.HasKind(Component::kImage | Component::kText))
        for (const auto& c : node.Components()) {
            if (!c->enabled) continue;
            if (c->Kinds() & Component::kImage)
                DrawImage(node, *static_cast<const Image*>(c.get()), alpha, drawScale);
            else if (c->Kinds() & Component::kText)
                DrawText(node, *static_cast<const Text*>(c.get()), alpha, drawScale);
        }
    if (node.HasKind(Component::kRectMask))
        if (auto* m = node.GetComponent<RectMask>(); m && m->enabled)
            if (!ScreenClip(node, clip)) return;
    for (size_t i = 0; i < node.ChildCount(); ++i) DrawNode(*node.Child(i), clip, scale);
}

bool SceneDrawer::MakeQuad(const Node& node, Rect l, float scale, Quad& q) const {
    Affine m = node.LocalToWorld();
    auto at = [&](float x, float y) {
        Vec2 s = world_->WorldToScreen(m.Apply({x, y}), scale) - origin_;
        return SDL_FPoint{s.x, s.y};
    };
    q.corners[0] = at(l.x, l.y);
    q.corners[1] = at(l.x + l.w, l.y);
    q.corners[2] = at(l.x + l.w, l.y + l.h);
    q.corners[3] = at(l.x, l.y + l.h);
    Vec2 ex{q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y};
    Vec2 ey{q.corners[3].x - q.corners[0].x, q.corners[3].y - q.corners[0].y};
    float w = ex.Length(), h = ey.Length();
    if (!(w > 0.01f && h > 0.01f) || !std::isfinite(w) || !std::isfinite(h)) return false;
    Vec2 c{q.corners[0].x + (ex.x + ey.x) * 0.5f, q.corners[0].y + (ex.y + ey.y) * 0.5f};
    q.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    q.angle = std::atan2(ex.y, ex.x) * 180.0 / kPi;
    // On screen (y down) the local up axis normally turns anticlockwise from x; the other
    // way round the node is mirrored.
    q.flip = (ex.x * ey.y - ex.y * ey.x) > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return OnTarget(q);
}

// Whether a quad may go to SDL: some of it lands on the target and it is of a size SDL's
// software renderer can take. Its integer rect maths overflow on far-away corners, and a
// rotated copy allocates a surface of the quad's whole size, so neither ever reaches it.
bool SceneDrawer::OnTarget(const Quad& q) const {
    constexpr float kMaxExtent = 16384;  // pixels: far beyond any view, far below overflow
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const SDL_FPoint& c : q.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    if (maxX - minX > kMaxExtent || maxY - minY > kMaxExtent) return false;
    return maxX > 0 && minX < view_.x && maxY > 0 && minY < view_.y;
}

void SceneDrawer::Fill(const Quad& q, Color c) {
    Command cmd;
    cmd.q = q;
    cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (cmd.color.a == 0) return;
    cmd.opaque = cmd.color.a == 255;
    cmd.clip = clip_;
    Push(std::move(cmd));
}

void SceneDrawer::Copy(const Quad& q, SDL_Texture* t, const SDL_Rect* src, Color c, bool opaquePixels, Tints* tints,
                       SDL_Surface* pixels) {
    Command cmd;
    cmd.q = q;
    cmd.texture = t;
    if (src) {
        cmd.src = *src;
        cmd.hasSrc = true;
    }
    cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (cmd.color.a == 0) return;
    // A turned copy leaves transparent corners, so only upright ones may skip blending.
    bool upright = std::abs(q.angle) < 0.01 && q.flip == SDL_FLIP_NONE;
    cmd.opaque = opaquePixels && cmd.color.a == 255 && upright;
    cmd.clip = clip_;
    if (!t) cmd.pending = pendingSprite_;
    const SDL_Color& tint = cmd.color;
    bool hasTint = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    if (tints && UseSizedCopy(cmd, *tints, pixels)) {
        Push(std::move(cmd));
        return;
    }
    // A copy costs a pass over the whole picture: not for one drawn far below its size.
    bool worthACopy = pixels && double(pixels->w) * pixels->h <= 4.0 * double(q.dst.w) * double(q.dst.h);
    if (software_ && tintCopies_ && screenFrame_ && t && tints && worthACopy && hasTint)
        if (SDL_Texture* tinted = TintedTexture(*tints, tint, pixels)) {
            cmd.source = cmd.texture;
            cmd.tint = cmd.color;
            cmd.texture = tinted;
            cmd.color = {255, 255, 255, 255};
        }
    Push(std::move(cmd));
}

bool SceneDrawer::UseSizedCopy(Command& cmd, Tints& copies, SDL_Surface* pixels) {
    bool upright = std::abs(cmd.q.angle) < 0.01 && cmd.q.flip == SDL_FLIP_NONE;
    if (!sizedCopies_ || !screenFrame_ || !cmd.texture || !pixels || !upright) return false;
    // SDL's software renderer drops the fractions of a copy's place and size.
    int w = static_cast<int>(cmd.q.dst.w), h = static_cast<int>(cmd.q.dst.h);
    SDL_Rect part = cmd.hasSrc ? cmd.src : SDL_Rect{0, 0, pixels->w, pixels->h};
    if (w <= 0 || h <= 0 || (w == part.w && h == part.h) || double(w) * h > double(view_.x) * view_.y) return false;
    SDL_Color baked = tintCopies_ ? cmd.color : SDL_Color{255, 255, 255, 255};
    SDL_Texture* sized = SizedTexture(copies, part, w, h, baked, pixels);
    if (!sized) return false;
    cmd.source = cmd.texture;
    cmd.tint = cmd.color;
    cmd.texture = sized;
    cmd.sized = true;
    if (tintCopies_) cmd.color = {255, 255, 255, 255};
    return true;
}

void SceneDrawer::Light(SDL_Texture* shape, SpriteTexture* entry) {
    if (commands_.empty()) return;
    Command lit = commands_.back();
    if (lit.source) {  // drawn from a tinted copy: lit over the picture's own alpha, as ever
        lit.texture = lit.source;
        lit.color = lit.tint;
        lit.source = nullptr;
        lit.tint = {255, 255, 255, 255};
        lit.sized = false;
    }
    if (lit.texture && !shape) return;
    // A fifth of the way to white over the button's own shape: lighter, the same colour.
    constexpr float kLight = 0.2f;
    lit.color = {255, 255, 255, Byte(lit.color.a / 255.f * kLight)};
    if (lit.texture) lit.texture = shape;
    lit.opaque = false;
    if (lit.texture && entry && entry->light == shape) UseSizedCopy(lit, entry->lightCopies, entry->lightPixels);
    if (lit.color.a > 0) commands_.push_back(lit);
}

void SceneDrawer::Execute(const Command& c) {
    const SDL_Color& col = c.color;
    const SDL_BlendMode mode = c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (!c.texture) {
        SDL_SetRenderDrawBlendMode(r_, mode);
        if (std::abs(c.q.angle) < 0.01) {
            SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r_, &c.q.dst);
            return;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {c.q.corners[i], col, {0, 0}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, indices, 6);
        return;
    }
    SDL_SetTextureBlendMode(c.texture, mode);
    SDL_SetTextureColorMod(c.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(c.texture, col.a);
    if (c.sized) {  // at its own size, where SDL puts the scaled copy
        SDL_Rect at{static_cast<int>(c.q.dst.x), static_cast<int>(c.q.dst.y), static_cast<int>(c.q.dst.w),
                    static_cast<int>(c.q.dst.h)};
        SDL_RenderCopy(r_, c.texture, nullptr, &at);
        return;
    }
    const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
    if (std::abs(c.q.angle) < 0.01 && c.q.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(r_, c.texture, src, &c.q.dst);
        return;
    }
    // A rotated copy, not textured triangles: SDL's software renderer turns rectangular
    // geometry back into a flipped copy, which loses quarter turns.
    SDL_RenderCopyExF(r_, c.texture, src, &c.q.dst, c.q.angle, nullptr, c.q.flip);
}

namespace {
// `glyphs` resized by `factor` with linear filtering (emoji bitmaps come in one size); the
// input is freed. nullptr when the result would be empty or cannot be made.
SDL_Surface* Scaled(SDL_Surface* glyphs, float factor) {
    int w = static_cast<int>(std::lround(static_cast<float>(glyphs->w) * factor));
    int h = static_cast<int>(std::lround(static_cast<float>(glyphs->h) * factor));
    SDL_Surface* out = nullptr;
    SDL_Surface* src = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (src && w > 0 && h > 0) out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(src, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(src);
    return out;
}

// Whether every pixel of an RGBA32 picture has full alpha.
bool AllOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

SceneDrawer::SpriteTexture* SceneDrawer::Cached(const SpritePtr& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it == sprites_.end() || it->second.sprite.lock() != sprite || it->second.version != sprite->Version()) return nullptr;
    it->second.used = frame_;
    return &it->second;
}

SceneDrawer::SpriteTexture* SceneDrawer::TextureOf(const SpritePtr& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end()) {
        SpriteTexture& e = it->second;
        // The same address may belong to a newer sprite; the version catches new pixels.
        if (e.sprite.lock() == sprite && e.version == sprite->Version()) {
            e.used = frame_;
            return &e;
        }
        SDL_DestroyTexture(e.texture);
        FreeLight(e);
        FreeTints(e.tints);
        sprites_.erase(it);
    }
    SDL_Surface* pixels = sprite->Surface();
    if (!pixels) return nullptr;
    // The software target is ARGB8888: textures of the same format take SDL's fast blits.
    SDL_Surface* converted = software_ ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, converted ? converted : pixels);
    SDL_FreeSurface(converted);
    if (!t) {
        spdlog::error("render: no texture for picture '{}': {}", sprite->Name(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texturesMade_ = true;
    SpriteTexture& e = sprites_[sprite.get()];
    // A cropped picture leaves the rest of its frame transparent.
    e = {sprite, sprite->Version(), t, frame_, !sprite->IsCropped() && AllOpaque(pixels), nullptr, {}, nullptr, {}};
    return &e;
}

SDL_Texture* SceneDrawer::LightOf(const Image& image) {
    auto it = image.sprite ? sprites_.find(image.sprite.get()) : sprites_.end();
    if (it == sprites_.end()) return nullptr;
    SpriteTexture& e = it->second;
    if (e.light) return e.light;
    SDL_Surface* pixels = image.sprite->Surface();
    SDL_Surface* white = pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!white) return nullptr;
    // Every pixel white, its alpha kept: blended over the button, it lightens it evenly.
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + static_cast<ptrdiff_t>(y) * white->pitch);
        for (int x = 0; x < white->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(white);
    e.light = SDL_CreateTextureFromSurface(r_, white);
    if (software_ && e.light)
        e.lightPixels = white;  // sized copies of the shape are made from it
    else
        SDL_FreeSurface(white);
    if (e.light) SDL_SetTextureBlendMode(e.light, SDL_BLENDMODE_BLEND);
    texturesMade_ = true;
    return e.light;
}

namespace {
// A cover part in whole pixels of a w x h frame, never empty and never outside it.
SDL_Rect CoverPixels(Rect part, int w, int h) {
    SDL_Rect r{static_cast<int>(std::lround(part.x)), static_cast<int>(std::lround(part.y)),
               static_cast<int>(std::lround(part.w)), static_cast<int>(std::lround(part.h))};
    r.w = std::clamp(r.w, 1, w);
    r.h = std::clamp(r.h, 1, h);
    r.x = std::clamp(r.x, 0, w - r.w);
    r.y = std::clamp(r.y, 0, h - r.h);
    return r;
}

// The part `src` of a picture's frame (pixels, y down), drawn over the local rect `dest`
// (y up), mapped onto what a cropped picture stores: the texture rect and the local rect
// it covers. False when the part holds none of the stored pixels.
bool ToStoredPixels(const Sprite& sprite, SDL_Rect src, Rect dest, SDL_Rect& texture, Rect& out) {
    const SDL_Surface* pixels = sprite.Surface();
    SDL_Rect stored{sprite.OffsetX(), sprite.OffsetY(), pixels->w, pixels->h}, part;
    if (src.w <= 0 || src.h <= 0 || !SDL_IntersectRect(&src, &stored, &part)) return false;
    float kx = dest.w / static_cast<float>(src.w), ky = dest.h / static_cast<float>(src.h);
    out.x = dest.x + static_cast<float>(part.x - src.x) * kx;
    out.w = static_cast<float>(part.w) * kx;
    out.y = dest.y + static_cast<float>((src.y + src.h) - (part.y + part.h)) * ky;
    out.h = static_cast<float>(part.h) * ky;
    texture = {part.x - stored.x, part.y - stored.y, part.w, part.h};
    return true;
}
}  // namespace

void SceneDrawer::DrawImage(const Node& node, const Image& image, float alpha, float scale) {
    const size_t before = commands_.size();
    DrawImageCommands(node, image, alpha, scale);
    if (&image == hover_ && commands_.size() == before + 1) {
        SDL_Texture* shape = image.sprite ? LightOf(image) : nullptr;
        auto it = image.sprite ? sprites_.find(image.sprite.get()) : sprites_.end();
        Light(shape, it != sprites_.end() ? &it->second : nullptr);
    }
}

void SceneDrawer::DrawImageCommands(const Node& node, const Image& image, float alpha, float scale) {
    Color tint = image.color;
    tint.a *= alpha;
    Rect l = node.LocalRect();
    Quad q;
    if (!image.sprite) {  // plain panels work without art
        if (MakeQuad(node, l, scale, q)) Fill(q, tint);
        return;
    }
    SpriteTexture* entry = deferTextures_ ? Cached(image.sprite) : TextureOf(image.sprite);
    if (!entry && !(deferTextures_ && image.sprite->Surface())) return;  // unloaded: nothing shows
    SDL_Texture* t = entry ? entry->texture : nullptr;
    bool opaque = entry && entry->opaque;
    // Copies queued below without a texture make it when drawn.
    struct Pending {
        SpritePtr& slot;
        ~Pending() { slot.reset(); }
    } pending{pendingSprite_};
    if (!entry) pendingSprite_ = image.sprite;
    bool cropped = image.sprite->IsCropped();
    float sw = static_cast<float>(image.sprite->Width()), sh = static_cast<float>(image.sprite->Height());
    if (sw <= 0 || sh <= 0 || l.w <= 0 || l.h <= 0) return;

    if (image.type == Image::Type::Tiled && (l.w / sw) * (l.h / sh) <= kMaxTiles) {
        // Tiles keep the picture's own pixel size and start at the bottom left, as the
        // room's repeating backgrounds expect; the last row and column are cut.
        for (float ty = 0; ty < l.h; ty += sh) {
            float th = std::min(sh, l.h - ty);
            for (float tx = 0; tx < l.w; tx += sw) {
                float tw = std::min(sw, l.w - tx);
                int srcH = std::max(1, static_cast<int>(std::ceil(th)));
                SDL_Rect src{0, static_cast<int>(sh) - srcH, std::max(1, static_cast<int>(std::ceil(tw))), srcH};
                Rect dest{l.x + tx, l.y + ty, tw, th};
                if (cropped && !ToStoredPixels(*image.sprite, src, dest, src, dest)) continue;
                if (MakeQuad(node, dest, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
            }
        }
        return;
    }
    SDL_Rect src{0, 0, image.sprite->Width(), image.sprite->Height()};
    if (image.cover) {
        // Only the part of the frame that fits the rect's shape is drawn, over the whole rect.
        Rect part = CoverPart(sw, sh, l.w / l.h, node.rect().pivot);
        src = CoverPixels(part, src.w, src.h);
        if (cropped) {
            if (!ToStoredPixels(*image.sprite, src, l, src, l)) return;
        }
        if (MakeQuad(node, l, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
        return;
    }
    if (image.preserveAspect) {
        // Letterbox inside the rect, keeping the pivot where it was.
        l = LetterboxRect(l, sw / sh, node.rect().pivot);
    }
    if (cropped) {
        if (!ToStoredPixels(*image.sprite, src, l, src, l)) return;
        if (MakeQuad(node, l, scale, q)) Copy(q, t, &src, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
        return;
    }
    if (MakeQuad(node, l, scale, q)) Copy(q, t, nullptr, tint, opaque, entry ? &entry->tints : nullptr, image.sprite->Surface());
}

SceneDrawer::TextTexture& SceneDrawer::TextTextureOf(const Text& text, int px, Vec2 box) {
    // Colour is applied when drawing, so a fading or tinted label is rasterised once. The
    // box only changes the glyphs when lines wrap or shrink to fit.
    bool boxMatters = text.wrap || text.bestFit;
    std::string key = text.text;
    key += '\x1f';
    key += std::to_string(px);
    key += text.bold ? 'b' : 'r';
    key += static_cast<char>('0' + static_cast<int>(text.alignment));
    if (boxMatters) {
        key += text.wrap ? 'w' : '-';
        key += std::to_string(std::lround(box.x));
        if (text.bestFit) {
            key += 'f';
            key += std::to_string(std::lround(box.y));
        }
    }
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.used = frame_;
        return it->second;
    }
    TextTexture& e = texts_[key];
    e.used = frame_;
    TextLayoutResult layout = LayoutText(world_->fonts(), text.text,
                                         {px, text.bold, text.alignment, text.wrap, text.bestFit}, box);
    if (layout.lines.empty() || layout.width <= 0 || layout.height <= 0) return e;
    e.width = layout.width;
    e.height = layout.height;
    e.pad = std::ceil(static_cast<float>(layout.fontSize) * 0.25f);
    int w = static_cast<int>(std::ceil(layout.width + 2 * e.pad)), h = static_cast<int>(std::ceil(layout.height));
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        spdlog::warn("render: text of {}x{} px not drawn: {}", w, h, SDL_GetError());
        return e;
    }
    // White with zero alpha, so blended glyph edges stay white rather than darkening.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    SDL_Surface* colors = nullptr;  // made for the first colour glyph
    FontLibrary& fonts = world_->fonts();
    float minX = layout.lines.front().x;
    for (const TextLine& line : layout.lines) minX = std::min(minX, line.x);
    float top = layout.lines.front().y;
    for (const TextLine& line : layout.lines) {
        for (const TextRun& run : line.runs) {
            if (!run.font || run.utf8.empty()) continue;
            SDL_Surface* glyphs = fonts.RenderShaped(run.font, run.utf8, run.rightToLeft, run.script);
            if (!glyphs) continue;
            if (run.scale != 1.f) glyphs = Scaled(glyphs, run.scale);
            if (!glyphs) continue;
            SDL_Surface* into = canvas;
            if (run.color) {
                if (!colors) {
                    colors = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                    if (colors) SDL_FillRect(colors, nullptr, SDL_MapRGBA(colors->format, 0, 0, 0, 0));
                }
                if (colors) into = colors;
            }
            // Faces differ in ascent: line runs up on the main face's baseline.
            float baselineShift = layout.ascent - static_cast<float>(TTF_FontAscent(run.font)) * run.scale;
            SDL_Rect at{static_cast<int>(std::lround(line.x - minX + run.x + e.pad)),
                        static_cast<int>(std::lround(line.y - top + baselineShift)), glyphs->w, glyphs->h};
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyphs, nullptr, into, &at);
            SDL_FreeSurface(glyphs);
        }
    }
    e.texture = SDL_CreateTextureFromSurface(r_, canvas);
    if (colors) {
        e.colors = SDL_CreateTextureFromSurface(r_, colors);
        if (e.colors) SDL_SetTextureBlendMode(e.colors, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(colors);
    }
    texturesMade_ = true;
    if (software_ && e.texture) e.pixels = canvas;  // tinted copies are made from it
    else SDL_FreeSurface(canvas);
    if (e.texture)
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    else  // cached as empty, so this is said once, not every frame
        spdlog::warn("render: text of {}x{} px not drawn: {}", w, h, SDL_GetError());
    return e;
}

void SceneDrawer::DrawText(const Node& node, const Text& text, float alpha, float scale) {
    if (text.text.empty() || scale <= 0) return;
    Rect l = node.LocalRect();
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    Vec2 box{l.w * scale, l.h * scale};
    TextTexture& e = TextTextureOf(text, px, box);
    if (!e.texture) return;
    // Place the block by alignment in the current box (pixels, y down from the top).
    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    float left = col == 0 ? 0.f : col == 1 ? (box.x - e.width) * 0.5f : box.x - e.width;
    float top = row == 0 ? 0.f : row == 1 ? (box.y - e.height) * 0.5f : box.y - e.height;
    left -= e.pad;
    float w = e.width + 2 * e.pad;
    Rect local{l.x + left / scale, l.y + l.h - (top + e.height) / scale, w / scale, e.height / scale};
    Quad q;
    Color tint = text.color;
    tint.a *= alpha;
    if (!MakeQuad(node, local, scale, q)) return;
    Copy(q, e.texture, nullptr, tint, false, &e.tints, e.pixels);
    if (e.colors) Copy(q, e.colors, nullptr, Color{1, 1, 1, tint.a}, false);
}

void SceneDrawer::Evict() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        auto sprite = it->second.sprite.lock();
        bool stale = !sprite || sprite->IsUnloaded() || sprite->Version() != it->second.version ||
                     frame_ - it->second.used > kEvictAfterFrames;
        if (stale) {
            SDL_DestroyTexture(it->second.texture);
            FreeLight(it->second);
            FreeTints(it->second.tints);
            it = sprites_.erase(it);
        } else {
            EvictTints(it->second.tints);
            EvictTints(it->second.lightCopies);
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.used > kEvictAfterFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.colors) SDL_DestroyTexture(it->second.colors);
            SDL_FreeSurface(it->second.pixels);
            FreeTints(it->second.tints);
            it = texts_.erase(it);
        } else {
            EvictTints(it->second.tints);
            ++it;
        }
    }
}

// ---- Renderer ----

bool IsSoftwareGl(const char* glRenderer) {
    if (!glRenderer) return false;
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "software"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

namespace {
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
    r->drawer_ = std::make_unique<SceneDrawer>(r->renderer_);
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
    r->drawer_ = std::make_unique<SceneDrawer>(r->renderer_);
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

void Renderer::DrawOverlay(std::function<void(SDL_Renderer*)> hook) { overlay_ = std::move(hook); }

size_t Renderer::TintedCopies() const { return drawer_ ? drawer_->TintedCopies() : 0; }

size_t Renderer::SizedCopies() const { return drawer_ ? drawer_->SizedCopies() : 0; }

void Renderer::SetTintCopies(bool on) {
    if (drawer_) drawer_->SetTintCopies(on);
    invalid_ = true;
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
    bool partial = kept && partialRedraw_ && (sizedCopies || !software_) && noFocus &&
                   (offscreen || surface_ || (window_ && software_)) && drawer_->Damage(area);
    SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    if (!partial) SDL_RenderClear(renderer_);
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

bool Renderer::SavePng(const std::string& path) {
    // Headless, the frame surface is written as it is; no converted copy.
    if (surface_) return WritePng(path, surface_, true);
    SDL_Surface* pixels = ReadPixels();
    if (!pixels) return false;
    bool ok = WritePng(path, pixels, true);
    SDL_FreeSurface(pixels);
    return ok;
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
        SceneDrawer drawer(r);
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
