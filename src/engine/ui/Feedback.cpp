#include "engine/ui/Feedback.h"

#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Node.h"

namespace engine {

TweenPtr PlaySettle(Node& node) {
    node.SetDrawScale(kSettleFrom);
    TweenPtr t = DODrawScale(node, 1, kSettleSeconds);
    t->SetEase(Ease::OutBack);
    // Cut short (the piece taken off, its tweens killed), it is drawn at its size at once.
    Tween* raw = t.get();
    NodeRef self(&node);
    t->OnKill([self, raw] {
        if (Node* n = self.get(); n && !raw->IsComplete()) n->SetDrawScale(1);
    });
    return t;
}

}  // namespace engine
