#include "dressup/ColorPanel.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "dressup/CustomColor.h"
#include "dressup/DressAssets.h"
#include "dressup/DressRole.h"
#include "dressup/RoleTint.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Graphic.h"

ColorPanel* ColorPanel::_instance = nullptr;

void ColorPanel::Awake() {
    _instance = this;
    canvasGroup = GetNode().GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = GetNode().AddComponent<engine::CanvasGroup>();
}

void ColorPanel::Start() {
    Grid = GetNode().Find("Grid");
    auto* grid = Grid.get();
    if (!grid) {
        spdlog::warn("dress: the colour panel has no Grid");
        return;
    }
    for (const auto& [id, row] : CommonData::Instance().BodyColor) {
        if (row.type != 0) continue;
        auto swatch = dressup::CreateView(kSwatchTemplate, grid);
        if (!swatch) return;
        swatch->SetName("Color_" + std::to_string(id));
        if (auto* color = swatch->Find("color")) {
            if (auto* img = color->GetComponent<engine::Image>()) img->color = roletint::TintOf(row.colorLabel);
        }
        const std::string label = row.colorLabel;
        if (auto* button = swatch->GetComponent<engine::Button>()) {
            button->AddListener([label] {
                if (DressRole::_instance) DressRole::_instance->SetHairColorID(label);
            });
        }
    }
    if (auto* draw = grid->Find("Draw")) {
        if (auto* button = draw->GetComponent<engine::Button>()) {
            button->AddListener([] {
                if (CustomColor::_instance) CustomColor::_instance->Open();
            });
        }
    }
}

void ColorPanel::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void ColorPanel::Show(bool isShow) { dressup::SetActive(canvasGroup.get(), isShow); }
