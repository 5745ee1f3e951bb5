/*
 * Shows or hides one category's item list through its canvas group, whose alpha is also what Shown
 * reads, and switches the thumbnails of that category's items along with it.
 */
#include "dressup/DressVerticalItem.h"

#include <spdlog/spdlog.h>

#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "engine/scene/Canvas.h"

DressVerticalItem::DressVerticalItem(engine::Node& view, BigEquipType type) : transform(&view), type_(type) {
    canvasGroup = view.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = view.AddComponent<engine::CanvasGroup>();
    CreateTransform = view.Find("Viewport/Content");
    if (!CreateTransform) spdlog::warn("dress: list of category {} has no Viewport/Content", int(type));
    // Comes last because it uses the canvas group found or added above.
    SetCanvasActive(false);
}

void DressVerticalItem::SetCanvasActive(bool active) {
    dressup::SetActive(canvasGroup.get(), active);
    // The list itself is already switched here; without the data there are no thumbnails to
    // update.
    if (!DressData::HasInstance()) return;
    for (auto& [id, item] : DressData::Instance().DressAllGridItem())
        if (item && item->m_table.BigEquipTypeID == type_) item->ShowThumb(active);
}

bool DressVerticalItem::Shown() const {
    auto* group = canvasGroup.get();
    return group && group->alpha > 0;
}
