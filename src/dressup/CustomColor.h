#pragma once
// The hair colour mixer: three channel sliders, the worn hair as preview, Yes applies.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; class Image; class Slider; class Text; }

class CustomColor : public engine::Behaviour {
public:
    static CustomColor* _instance;  // the mixer of the open dress panel

    // Finds the sliders, texts and previews and wires Yes and No.
    void Awake() override;
    void OnDestroy() override;

    // Shows the mixer for the worn hair and the character's colour.
    void Open();
    // Applies the mixed colour as upper-case RRGGBB and hides the mixer.
    void Save();
    // Hides the mixer; the character keeps its colour.
    void Close();
    // Slider handlers: store the channel, show it as 0..255 and tint the preview.
    void ColorRChange(float value);
    void ColorGChange(float value);
    void ColorBChange(float value);

    engine::Ref<engine::Slider> ColorR, ColorG, ColorB;
    engine::Ref<engine::Text> textR, textG, textB;
    engine::Color color{1, 1, 1, 1};  // the colour being mixed
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> front, frontlight, back, backlight;

    const char* TypeName() const override { return "CustomColor"; }

private:
    // Shows the worn hair of `slotKey`'s slot on `hair` and `light`, or hides them.
    void Preview(int category, const char* slotKey, engine::Image* hair, engine::Image* light);
    void Tint();
};
