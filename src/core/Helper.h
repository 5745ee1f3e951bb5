#pragma once
// Showing and hiding views: always through a canvas group (opacity, input, raycasts).
namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

struct Helper {
    // Shown: opaque, interactive and hit by raycasts; hidden: none of these.
    static void SetActive(engine::CanvasGroup* canvasGroup, bool isShow);
    // The same on a node's canvas group, adding one when the node has none.
    static void SetActive(engine::Node* node, bool isShow);
};
