#pragma once
// The scrolling item list of one dress category.
#include "data/DressJsonObject.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; }

class DressVerticalItem {
public:
    // Takes the list's canvas group and content node and registers under `type`.
    DressVerticalItem(engine::Node& view, BigEquipType type);

    // Shows (and lets take input) or hides the list; its items' thumbnails come and go
    // with it.
    void SetCanvasActive(bool active);
    bool Shown() const;

    engine::NodeRef transform;        // the list
    engine::NodeRef CreateTransform;  // "Viewport/Content": receives the item views
    engine::Ref<engine::CanvasGroup> canvasGroup;

private:
    BigEquipType type_;
};
