#include "engine/scene/Graphic.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace engine {

void Image::SetNativeSize() {
    if (!sprite || !node()) return;
    node()->SetSize({static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())});
}

bool Image::HitsPicture(Vec2 p) const {
    if (!node()) return false;
    Rect l = node()->LocalRect();
    if (!sprite || sprite->IsUnloaded() || sprite->Width() <= 0 || sprite->Height() <= 0) return alphaHitThreshold <= 0;
    // The frame part drawn over l (pixels, y down): the whole frame unless it covers the rect.
    Rect part{0, 0, float(sprite->Width()), float(sprite->Height())};
    if (cover && type == Type::Simple && l.w > 0 && l.h > 0) {
        part = CoverPart(part.w, part.h, l.w / l.h, node()->rect().pivot);
    } else if (preserveAspect && type == Type::Simple && l.w > 0 && l.h > 0) {
        // The drawn, letterboxed area (the renderer keeps the pivot where it was).
        l = LetterboxRect(l, float(sprite->Width()) / float(sprite->Height()), node()->rect().pivot);
        if (!l.Contains(p)) return false;
    }
    if (alphaHitThreshold <= 0 || type != Type::Simple || l.w <= 0 || l.h <= 0) return true;
    // Frame pixel under p (rows run top down), then the stored pixel: a cropped picture keeps
    // only its visible part, and everything around it is transparent.
    SDL_Surface* s = sprite->Surface();
    int fx = std::clamp(int(part.x + (p.x - l.x) / l.w * part.w), 0, sprite->Width() - 1);
    int fy = std::clamp(int(part.y + (1 - (p.y - l.y) / l.h) * part.h), 0, sprite->Height() - 1);
    int x = fx - sprite->OffsetX(), y = fy - sprite->OffsetY();
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
    Uint32 pixel = 0;
    SDL_LockSurface(s);
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&pixel, row + x * s->format->BytesPerPixel, std::min<int>(4, s->format->BytesPerPixel));
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
    return float(a) / 255.f > alphaHitThreshold;
}

namespace {
// Text is laid out in canvas units at its own font size; the renderer does the same at
// the screen's scale, so both agree up to hinting.
TextSettings SettingsOf(const Text& t, bool wrap) {
    return {t.fontSize, t.bold, t.alignment, wrap, false};
}
}  // namespace

float Text::PreferredWidth() const {
    if (!node() || text.empty()) return 0;
    return LayoutText(GetWorld().fonts(), text, SettingsOf(*this, false), {0, 0}).width;
}

float Text::PreferredHeight() const {
    if (!node() || text.empty()) return 0;
    Vec2 size = node()->Size();
    return LayoutText(GetWorld().fonts(), text, SettingsOf(*this, wrap), size).height;
}

int Text::FittedSize() const {
    if (!node() || text.empty() || !bestFit) return fontSize;
    Rect l = node()->LocalRect();
    TextLayoutResult layout = LayoutText(GetWorld().fonts(), text, {fontSize, bold, alignment, wrap, bestFit}, {l.w, l.h});
    return layout.lines.empty() ? fontSize : layout.fontSize;
}

Rect Text::LaidOutRect() const {
    if (!node() || text.empty()) return {};
    Rect l = node()->LocalRect();
    TextLayoutResult layout =
        LayoutText(GetWorld().fonts(), text, {fontSize, bold, alignment, wrap, bestFit}, {l.w, l.h});
    if (layout.lines.empty() || layout.width <= 0 || layout.height <= 0) return {};
    // As the renderer places the block (y down from the rect's top here, y up in the result).
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float left = col == 0 ? 0.f : col == 1 ? (l.w - layout.width) * 0.5f : l.w - layout.width;
    float top = row == 0 ? 0.f : row == 1 ? (l.h - layout.height) * 0.5f : l.h - layout.height;
    return {l.x + left, l.y + l.h - top - layout.height, layout.width, layout.height};
}

}  // namespace engine
