/*
 * Draws the marks of keyboard focus: the navigation ring around a control and, in the InputField
 * being edited, the selection and a blinking caret. Everything is read afresh from the world's
 * event system on each call, and nothing is stored here. The caret is placed by laying the field's
 * text out again on one line with its Text component's settings, then turning offsets in the text
 * box into screen pixels. The same focus state can also be had as a flat list of numbers.
 */
#include "engine/ui/FocusOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// The border grows inward from `box`. The bars overlap at the corners, so a translucent colour
// would be blended twice there; the callers here pass full alpha.
void Frame(SDL_Renderer* r, SDL_FRect box, float t, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_FRect edges[4] = {{box.x, box.y, box.w, t}, {box.x, box.y + box.h - t, box.w, t},
                          {box.x, box.y, t, box.h}, {box.x + box.w - t, box.y, t, box.h}};
    SDL_RenderFillRectsF(r, edges, 4);
}

// Width of `text` on one line; a trailing space counts (the layout drops it at a line end).
float Advance(FontLibrary& fonts, const std::string& text, const TextSettings& s) {
    if (text.empty()) return 0;
    TextSettings one = s;
    one.alignment = TextAnchor::UpperLeft;
    one.wrap = false;
    one.bestFit = false;
    // The added "x" keeps spaces at the end of `text` from being trailing ones, and its own width
    // is taken off again. If "ab x" measures 50 and "x" 10, "ab " is 40 wide.
    float with = LayoutText(fonts, text + "x", one, {1e6f, 1e6f}).width;
    float x = LayoutText(fonts, "x", one, {1e6f, 1e6f}).width;
    return with - x;
}

void DrawRing(SDL_Renderer* r, World& world) {
    Rect rect;
    if (!world.events().navigation().RingRect(rect)) return;
    // Dark outside, white inside: visible on pale and on dark pictures alike.
    float pad = 6;
    // The padding equals the dark band's thickness, so that band ends exactly at the control's
    // edge and the white one covers the control's outermost 3 pixels.
    SDL_FRect outer{rect.x - pad, rect.y - pad, rect.w + 2 * pad, rect.h + 2 * pad};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    Frame(r, outer, 6, {90, 61, 92, 255});
    Frame(r, {outer.x + 6, outer.y + 6, outer.w - 12, outer.h - 12}, 3, {255, 255, 255, 255});
}

void DrawCaret(SDL_Renderer* r, World& world) {
    auto* field = dynamic_cast<InputField*>(world.events().Focused());
    if (!field || !field->IsFocused() || !field->node() || !field->GetNode().ActiveInHierarchy()) return;
    Text* text = field->textComponent.get();
    if (!text || !text->node()) return;
    Node& n = text->GetNode();
    TextSettings s;
    s.fontSize = text->fontSize;
    s.bold = text->bold;
    s.alignment = text->alignment;
    s.wrap = false;
    Rect box = n.LocalRect();
    const std::string& all = field->GetText();
    FontLibrary& fonts = world.fonts();
    TextLayoutResult laid = LayoutText(fonts, all, s, {box.w, box.h});
    // A layout without a line height still gets a caret: at font size 40 it is 48 high.
    float lineH = laid.lineHeight > 0 ? laid.lineHeight : text->fontSize * 1.2f;
    float lineX = 0, lineY = 0;
    // Relies on TextAnchor counting row by row, three to a row: 5 gives column 2 and row 1, the
    // middle right.
    int column = int(s.alignment) % 3;  // left, centre, right
    int row = int(s.alignment) / 3;     // upper, middle, lower
    float width = Advance(fonts, all, s);
    // In a box 200 wide, text 120 wide starts at 0, 40 or 80. Text wider than the box gets a
    // negative start when centred or right aligned.
    lineX = column == 0 ? 0 : column == 1 ? (box.w - width) / 2 : box.w - width;
    lineY = row == 0 ? 0 : row == 1 ? (box.h - lineH) / 2 : box.h - lineH;
    // Box offsets (x right, y down from its top left) -> screen pixels.
    float scale = world.CanvasScale(n);
    Affine m = n.LocalToWorld();
    auto toScreen = [&](float dx, float dy) {
        // Local y grows upward, so the box's top is box.y + box.h and `dy` is subtracted from it.
        return world.WorldToScreen(m.Apply({box.x + dx, box.y + box.h - dy}), scale);
    };
    // Positions in the shaped line, so a caret in Hebrew or Arabic moves right to left.
    float x0 = lineX + CaretX(fonts, all, s, field->SelectionStart());
    float x1 = lineX + CaretX(fonts, all, s, field->SelectionEnd());
    Vec2 top0 = toScreen(x0, lineY), bottom1 = toScreen(x1, lineY + lineH);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Drawn before the blink test, so the selection stays visible while the caret is off.
    if (field->SelectionEnd() > field->SelectionStart()) {
        SDL_SetRenderDrawColor(r, 80, 140, 230, 110);
        // In right-to-left text the selection's end can lie left of its start; min and abs keep
        // the width positive.
        SDL_FRect sel{std::min(top0.x, bottom1.x), std::min(top0.y, bottom1.y), std::abs(bottom1.x - top0.x),
                      std::abs(bottom1.y - top0.y)};
        SDL_RenderFillRectF(r, &sel);
    }
    // The caret blinks twice a second, on for the first half.
    if (std::fmod(world.time().realtimeSinceStartup, 1.0) >= 0.5) return;
    // The caret stands at whichever end of the selection the field reports; with nothing selected
    // both ends coincide.
    float xc = field->Caret() == field->SelectionStart() ? x0 : x1;
    Vec2 a = toScreen(xc, lineY), b = toScreen(xc, lineY + lineH);
    // Three canvas units wide but at least 2 pixels: a scale of 0.5 would give 1.5 and is raised
    // to 2.
    float w = std::max(2.f, 3 * scale);
    Color c = text->color;
    SDL_SetRenderDrawColor(r, Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), 255);
    SDL_FRect bar{a.x - w / 2, std::min(a.y, b.y), w, std::abs(b.y - a.y)};
    SDL_RenderFillRectF(r, &bar);
}

}  // namespace

// Each part opens with a tag: 1 and four numbers for the ring, 2 and eight for the edited field.
// Either may be absent, and with neither the list is empty. The blink flag must use the same clock
// and half-second split as DrawCaret to match what is drawn.
std::vector<float> KeyboardFocusState(World& world) {
    std::vector<float> out;
    Rect ring;
    if (world.events().navigation().RingRect(ring)) out = {1, ring.x, ring.y, ring.w, ring.h};
    auto* field = dynamic_cast<InputField*>(world.events().Focused());
    if (field && field->IsFocused()) {
        bool on = std::fmod(world.time().realtimeSinceStartup, 1.0) < 0.5;
        Rect r = field->node() ? field->GetNode().ScreenRect() : Rect{};
        out.insert(out.end(), {2, float(field->Caret()), float(field->SelectionStart()), float(field->SelectionEnd()),
                               on ? 1.f : 0.f, r.x, r.y, r.w, r.h});
    }
    return out;
}

void DrawKeyboardFocus(SDL_Renderer* renderer, World& world) {
    // A null rect turns clipping off, so a clip left on the renderer cannot cut the marks.
    SDL_RenderSetClipRect(renderer, nullptr);
    DrawRing(renderer, world);
    DrawCaret(renderer, world);
}

}  // namespace engine
