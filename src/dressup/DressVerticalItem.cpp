#include "dressup/DressVerticalItem.h"

#include <spdlog/spdlog.h>

#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "engine/Canvas.h"

DressVerticalItem::DressVerticalItem(engine::Node& view, BigEquipType type) : transform(&view) {
    canvasGroup = view.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = view.AddComponent<engine::CanvasGroup>();
    CreateTransform = view.Find("Viewport/Content");
    if (!CreateTransform) spdlog::warn("dress: list of category {} has no Viewport/Content", int(type));
    SetCanvasActive(false);
    (void)type;
}

void DressVerticalItem::SetCanvasActive(bool active) { dressup::SetActive(canvasGroup.get(), active); }
