#include "engine/Graphic.h"

#include "engine/FontLibrary.h"
#include "engine/Node.h"
#include "engine/TextLayout.h"
#include "engine/World.h"

namespace engine {

void Image::SetNativeSize() {
    if (!sprite || !node()) return;
    node()->SetSize({static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())});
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

}  // namespace engine
