#pragma once
// Drawable components: base Graphic, Image and Text.
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/text/TextAnchor.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the pointer raycast can hit this graphic.
    bool raycastTarget = true;
    const char* TypeName() const override { return "Graphic"; }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Tiled };
    SpritePtr sprite;
    Type type = Type::Simple;
    // Keep the sprite's aspect inside the rect (letterboxed) instead of stretching.
    bool preserveAspect = false;
    // Fill the whole rect keeping the sprite's aspect, cutting what spills over (backgrounds
    // on a screen of another shape); the pivot picks the part kept. Wins over preserveAspect.
    bool cover = false;
    // Pointer hits need the picture's alpha at the point to exceed this (0: the whole rect
    // hits, as for buttons); for pictures whose transparent corners overlap other things.
    float alphaHitThreshold = 0;
    // Whether a point in the node's local space lands on the picture: inside the drawn area
    // and, with a threshold, on pixels more opaque than it.
    bool HitsPicture(Vec2 local) const;
    // Resizes the node's rect to the sprite's pixel size.
    void SetNativeSize();
    // Name of the shown picture for dumps ("" when none).
    std::string SpriteName() const { return sprite ? sprite->Name() : std::string(); }
    const char* TypeName() const override { return "Image"; }
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;  // UTF-8, CJK included
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Wrap at the rect's width; otherwise lines overflow horizontally.
    bool wrap = true;
    bool bold = false;
    // Shrinks the font (down to half) until the text fits the rect.
    bool bestFit = false;
    // Width the text would take on one line (its widest line when it has several).
    float PreferredWidth() const;
    // Height of the text laid out at the rect's width.
    float PreferredHeight() const;
    // The block of lines as drawn, in the node's local space: laid out in the rect (wrap and
    // bestFit applied) and placed by the alignment; wider or taller than the rect when the
    // text overflows it. Empty when there is nothing to draw.
    Rect LaidOutRect() const;
    // The font size the text is drawn at in its rect: `fontSize`, or what bestFit shrinks it to.
    int FittedSize() const;
    const char* TypeName() const override { return "Text"; }
};

}  // namespace engine
