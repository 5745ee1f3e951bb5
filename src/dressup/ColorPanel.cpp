/*
 * Fills a grid with one swatch per offered hair colour and keeps the worn colour framed. A click
 * only hands the colour to DressRole; Update notices that the role's colour differs from the one
 * marked last and reframes the swatches, so changes made elsewhere take the same path. Start has
 * to fill the swatch list before the first Update, since a colour already marked is not marked
 * again.
 */
#include "dressup/ColorPanel.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

#include "data/CommonData.h"
#include "dressup/CustomColor.h"
#include "dressup/DressAssets.h"
#include "dressup/DressRole.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"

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
        swatches_.emplace_back(engine::NodeRef(swatch.get()), row.colorLabel);
        if (auto* color = swatch->Find("color")) {
            if (auto* img = color->GetComponent<engine::Image>()) img->color = roletint::TintOf(row.colorLabel);
        }
        // The listener keeps its own copy, so a later click does not depend on the table row.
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

void ColorPanel::Update() {
    const std::string current = DressRole::_instance ? DressRole::_instance->HairColorID() : std::string();
    // Without a role `current` is empty, just like the initial marked_; the flag makes sure the
    // first pass still sets the frames.
    if (markedOnce_ && current == marked_) return;
    markedOnce_ = true;
    marked_ = current;
    MarkSelected(current);
}

void ColorPanel::MarkSelected(const std::string& colour) {
    const auto same = [](const std::string& a, const std::string& b) {
        // Sizes are compared first because std::equal reads `b` for the full length of `a`. The
        // casts matter too: tolower is undefined for negative char values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (auto& [ref, label] : swatches_) {
        auto* img = ref ? ref->GetComponent<engine::Image>() : nullptr;
        if (!img) continue;
        img->sprite = dressup::ThumbSprite("ui", same(label, colour) ? kSelectedFrame : kUnselectedFrame);
    }
}

void ColorPanel::OnDestroy() {
    // A newer panel may already have taken the pointer in its Awake, so only the current owner
    // clears it.
    if (_instance == this) _instance = nullptr;
}

void ColorPanel::Show(bool isShow) { dressup::SetActive(canvasGroup.get(), isShow); }
