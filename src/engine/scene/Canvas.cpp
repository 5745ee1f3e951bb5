// Canvas scaling and the canvas-group queries.
#include "engine/scene/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

namespace engine {

float CanvasScaler::ScaleFactor(Vec2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1;
    // Interpolating in log space makes a 2x wider and 2x taller screen meet halfway at 2x.
    float lw = std::log(screenSize.x / referenceResolution.x);
    float lh = std::log(screenSize.y / referenceResolution.y);
    float m = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
    return std::exp(lw + (lh - lw) * m);
}

namespace {
template <class F>
void ForEachGroup(const Node& node, F&& f) {
    for (const Node* n = &node; n; n = n->Parent()) {
        if (!n->HasKind(Component::kCanvasGroup)) continue;
        for (auto& c : n->Components())
            if (c->Kinds() & Component::kCanvasGroup)
                if (auto* g = static_cast<const CanvasGroup*>(c.get()); g->enabled) f(*g);
    }
}
// Every live backdrop; there are a handful at most (one per open window).
std::vector<Backdrop*>& Backdrops() {
    static std::vector<Backdrop*> all;
    return all;
}
}  // namespace

Backdrop::Backdrop() { Backdrops().push_back(this); }

Backdrop::~Backdrop() { std::erase(Backdrops(), this); }

Color ScreenShade(const World& world) {
    Color strongest{0, 0, 0, 0};
    float clear = 1;  // how much of what lies behind shows through every backdrop
    for (const Backdrop* b : Backdrops()) {
        const Node* n = b->node();
        if (!n || !b->enabled || &n->GetWorld() != &world || n->IsDestroyed() || !n->ActiveInHierarchy()) continue;
        const auto* img = n->GetComponent<Image>();
        if (!img || !img->enabled) continue;
        Color c = b->shade.a > 0 ? b->shade : img->color;
        c.a *= GroupAlpha(*n);
        if (c.a <= 0) continue;
        clear *= 1 - std::min(1.f, c.a);
        if (c.a > strongest.a) strongest = c;
    }
    strongest.a = 1 - clear;
    return strongest;
}

float GroupAlpha(const Node& node) {
    float a = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool GroupInteractable(const Node& node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool GroupBlocksRaycasts(const Node& node) {
    bool ok = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
