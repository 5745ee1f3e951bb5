/*
 * Switches a view through its canvas group alone, without deactivating the node; both overloads
 * ignore null.
 */
#include "core/Helper.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"

void Helper::SetActive(engine::CanvasGroup* canvasGroup, bool isShow) {
    if (!canvasGroup) return;
    canvasGroup->blocksRaycasts = isShow;
    canvasGroup->interactable = isShow;
    canvasGroup->alpha = isShow ? 1.f : 0.f;
}

void Helper::SetActive(engine::Node* node, bool isShow) {
    if (!node) return;
    auto* group = node->GetComponent<engine::CanvasGroup>();
    // Added once; later calls find and reuse this group.
    if (!group) group = node->AddComponent<engine::CanvasGroup>();
    SetActive(group, isShow);
}
