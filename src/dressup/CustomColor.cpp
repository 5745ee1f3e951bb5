/*
 * Mixes a hair colour from three sliders and shows it on pictures of the hair the character wears.
 * Awake looks up the parts and leaves the mixer hidden; Open loads the worn hair and the role's
 * current colour, and from then on each slider handler writes its channel into the shared `color`
 * and retints the preview. The character itself is touched only by Save, which hands the mixed
 * colour to DressRole as hex text.
 */
#include "dressup/CustomColor.h"

#include <charconv>
#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "data/CommonData.h"
#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "dressup/DressRole.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

CustomColor* CustomColor::_instance = nullptr;

namespace {
template <class T>
T* Find(engine::Node& root, const char* path) {
    auto* node = root.Find(path);
    auto* c = node ? node->GetComponent<T>() : nullptr;
    // A missing part is only logged. The callers keep the null result and test it before use, so
    // the rest of the mixer goes on working.
    if (!c) spdlog::warn("dress: the colour mixer lacks '{}'", path);
    return c;
}
int GlobalInt(const char* key, int fallback) {
    const auto* row = CommonData::Instance().GlobalTable.find(key);
    int value = fallback;
    // from_chars leaves `value` alone when the text is empty, does not start with a number or
    // overflows an int, so the fallback survives in those cases as well as when the row is
    // missing. Digits followed by other text still count: "12x" gives 12.
    if (row) std::from_chars(row->param1.data(), row->param1.data() + row->param1.size(), value);
    return value;
}
}  // namespace

void CustomColor::Awake() {
    _instance = this;
    auto& root = GetNode();
    canvasGroup = root.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = root.AddComponent<engine::CanvasGroup>();
    ColorR = Find<engine::Slider>(root, "BG/ColorR");
    ColorG = Find<engine::Slider>(root, "BG/ColorG");
    ColorB = Find<engine::Slider>(root, "BG/ColorB");
    textR = Find<engine::Text>(root, "BG/ColorR/Value");
    textG = Find<engine::Text>(root, "BG/ColorG/Value");
    textB = Find<engine::Text>(root, "BG/ColorB/Value");
    front = Find<engine::Image>(root, "BG/Hair/fronthair");
    frontlight = Find<engine::Image>(root, "BG/Hair/fronthair/light");
    back = Find<engine::Image>(root, "BG/Hair/backhair");
    backlight = Find<engine::Image>(root, "BG/Hair/backhair/light");
    if (auto* s = ColorR.get()) s->AddListener([this](float v) { ColorRChange(v); });
    if (auto* s = ColorG.get()) s->AddListener([this](float v) { ColorGChange(v); });
    if (auto* s = ColorB.get()) s->AddListener([this](float v) { ColorBChange(v); });
    if (auto* b = Find<engine::Button>(root, "BG/Yes")) b->AddListener([this] { Save(); });
    if (auto* b = Find<engine::Button>(root, "BG/No")) b->AddListener([this] { Close(); });
    dressup::SetActive(canvasGroup.get(), false);
}

void CustomColor::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Finds the worn item in two steps: the category picks the group, then the slot number read from
// the global table picks the item within it. If that parameter is missing, the category number
// itself serves as the slot. When nothing is worn there, the hair node is switched off and its
// pictures are left as they were.
void CustomColor::Preview(int category, const char* slotKey, engine::Image* hair, engine::Image* light) {
    if (!hair) return;
    DressItem* worn = nullptr;
    if (DressData::HasInstance()) {
        auto& groups = DressData::Instance().DressThumbItemDict();
        auto git = groups.find(BigEquipType(category));
        if (git != groups.end()) {
            auto sit = git->second.find(GlobalInt(slotKey, category));
            if (sit != git->second.end()) worn = sit->second;
        }
    }
    Helper::SetActive(&hair->GetNode(), worn != nullptr);
    if (!worn) return;
    const std::string id = std::to_string(worn->m_table.ID);
    // Each layer is drawn only if its picture could be set; the light layer's picture is named
    // after the item ID, so item 120 uses "120" and "120light".
    hair->enabled = roletint::SetLayerPicture(*hair, id);
    if (light) light->enabled = roletint::SetLayerPicture(*light, id + "light");
}

void CustomColor::Open() {
    dressup::SetActive(canvasGroup.get(), true);
    Preview(int(BigEquipType::FrontHair), "frontHairSmall", front.get(), frontlight.get());
    Preview(int(BigEquipType::BackHair), "backHairSmall", back.get(), backlight.get());
    const std::string hex = DressRole::_instance ? DressRole::_instance->HairColorID() : std::string();
    const auto start = roletint::TintOf(hex);
    // All three channels are set before the loop because every handler tints with the whole
    // colour; otherwise the first one would mix the new red with the old green and blue.
    color = {start.r, start.g, start.b, 1};
    // Each set runs its handler, so texts and preview follow; SetValue skips unchanged values.
    for (auto [slider, value, handler] : {std::tuple{ColorR.get(), start.r, &CustomColor::ColorRChange},
                                          std::tuple{ColorG.get(), start.g, &CustomColor::ColorGChange},
                                          std::tuple{ColorB.get(), start.b, &CustomColor::ColorBChange}}) {
        // The slider is moved silently and the handler called by hand, so it runs exactly once
        // even if the value did not change, and also when the slider is missing.
        if (slider) slider->SetValueWithoutNotify(value);
        (this->*handler)(value);
    }
}

void CustomColor::Save() {
    if (DressRole::_instance) DressRole::_instance->SetHairColorID(roletint::HexOf(color));
    dressup::SetActive(canvasGroup.get(), false);
}

// Nothing has to be undone: the sliders change only `color` and the preview, and Open sets both
// afresh.
void CustomColor::Close() { dressup::SetActive(canvasGroup.get(), false); }

void CustomColor::ColorRChange(float value) {
    color.r = value;
    if (auto* t = textR.get()) t->text = std::to_string(roletint::ChannelText(value));
    Tint();
}

void CustomColor::ColorGChange(float value) {
    color.g = value;
    if (auto* t = textG.get()) t->text = std::to_string(roletint::ChannelText(value));
    Tint();
}

void CustomColor::ColorBChange(float value) {
    color.b = value;
    if (auto* t = textB.get()) t->text = std::to_string(roletint::ChannelText(value));
    Tint();
}

// Only the two base layers take the colour; the light layers keep their own. Alpha is fixed at 1.
void CustomColor::Tint() {
    const engine::Color c{color.r, color.g, color.b, 1};
    if (auto* img = front.get()) img->color = c;
    if (auto* img = back.get()) img->color = c;
}
