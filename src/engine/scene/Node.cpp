// Scene-graph node: hierarchy, activity, rect-transform layout and the destruction marks.
#include "engine/scene/Node.h"

#include <algorithm>
#include <charconv>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/motion/Routine.h"
#include "engine/motion/Timers.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Splits "Name[3]" into ("Name", 3); a plain "Name" gives index 0. A malformed suffix
// keeps the whole segment as the name so a node literally called "a[b]" is still found.
std::pair<std::string_view, int> ParseSegment(std::string_view seg) {
    // These early returns also keep "[3]" whole, since its bracket leaves no name in front.
    if (seg.size() < 3 || seg.back() != ']') return {seg, 0};
    size_t open = seg.rfind('[');
    if (open == std::string_view::npos || open == 0) return {seg, 0};
    int index = 0;
    auto digits = seg.substr(open + 1, seg.size() - open - 2);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The number must use up all the digits and not be negative, so "a[3x]", "a[]" and "a[-1]"
    // stay plain names.
    if (ec != std::errc() || p != digits.data() + digits.size() || index < 0) return {seg, 0};
    return {seg.substr(0, open), index};
}

}  // namespace

// A node starts without a parent, and until it gets one the layout methods treat it like the scene
// root.
Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Defined here because the header only forward-declares LayoutMemo, and destroying the unique_ptr
// to it needs the full type.
Node::~Node() = default;

// ---- hierarchy ----

void Node::SetParent(Node* parent) {
    if (!parent) parent = &world_->Root();
    if (parent == parent_) {
        SetAsLastSibling();
        return;
    }
    // Going under itself or a descendant would make a cycle, and the loops that climb parent_
    // would never end.
    if (parent == this || parent->IsChildOf(this)) {
        spdlog::error("SetParent: '{}' cannot go under its own descendant '{}'", Path(), parent->Path());
        return;
    }
    // The old parent's list may hold the last owning pointer, so one is kept here while the node
    // is between lists.
    NodePtr self = shared_from_this();
    // Covers the whole subtree, this node included. The same amount leaves the old ancestors and
    // joins the new ones, which keeps their counts exact.
    int controllers = layoutBelow_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
        ++parent_->layoutVersion_;  // it lost a child
        parent_->CountLayoutControllers(-controllers);
    }
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    parent->CountLayoutControllers(controllers);
    // A live node moved under a destroyed one shares its fate. This must come after parent_ is
    // set, because Destroy does nothing on a node without a parent.
    if (parent->destroyed_ && !destroyed_) Destroy();
    MarkDirty();
}

void Node::SetParentKeepWorld(Node* parent) {
    // Read before the move, while the old parent still defines it. Just the pivot's position is
    // kept; local scale and rotation now act under the new parent.
    Vec3 world = WorldPosition();
    SetParent(parent);
    SetWorldPosition(world);
}

NodePtr Node::CreateChild(std::string name) { return world_->CreateNode(std::move(name), this); }

Node* Node::Find(std::string_view path) const {
    // An empty path therefore returns this node itself.
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;  // tolerate "a//b" and a trailing slash
        auto [name, index] = ParseSegment(seg);
        const Node* next = nullptr;
        int seen = 0;
        for (auto& ch : cur->children_) {
            // Destroyed siblings don't count, so indexes shift as soon as a namesake is destroyed.
            if (ch->destroyed_ || ch->name_ != name) continue;
            // For "Item[1]" the first match compares 0 and is passed over, the second compares 1
            // and is taken.
            if (seen++ == index) {
                next = ch.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

std::string Node::Path() const {
    std::vector<std::string> parts;
    // Stops before the parentless root, so its name is left out and its own path is empty.
    for (const Node* n = this; n && n->parent_; n = n->parent_) {
        int index = 0, same = 0;
        for (auto& sib : n->parent_->children_) {
            // Other destroyed siblings are ignored as in Find, but the node itself is counted so
            // that a destroyed node still gets a path.
            if (sib->name_ != n->name_ || (sib->destroyed_ && sib.get() != n)) continue;
            if (sib.get() == n) index = same;
            ++same;
        }
        // The middle of three nodes called "Item" becomes "Item[1]"; a name without live namesakes
        // gets no suffix.
        parts.push_back(same > 1 ? n->name_ + "[" + std::to_string(index) + "]" : n->name_);
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return int(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = SiblingIndex();
    NodePtr self = sib[from];
    sib.erase(sib.begin() + from);
    // The index is the position after removal, so it is clamped to the shortened list. Moving A to
    // 2 in A B C D gives B C A D.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
    MarkDirty();
}

// The count is one past the last valid index; SetSiblingIndex clamps it to the end.
void Node::SetAsLastSibling() { SetSiblingIndex(int(parent_ ? parent_->children_.size() : 0)); }

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Node::IsChildOf(const Node* ancestor) const {
    // Starts at the node itself, so a node counts as its own child; SetParent relies on that.
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// ---- activity ----

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    MarkDirty();  // layout groups skip inactive children
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// ---- layout ----

void Node::MarkDirty() {
    // Caches are checked against one stamp for the whole world, so descendants of the changed node
    // are recomputed too.
    world_->BumpLayout();
    // A change of a node is news for its own controllers and for its parent's (a group
    // arranges its children, a fitter sizes to them).
    ++layoutVersion_;
    if (parent_) ++parent_->layoutVersion_;
}

void Node::CountLayoutControllers(int delta) {
    if (delta == 0) return;
    // Starts at this node, so layoutBelow_ includes a node's own controllers.
    for (Node* n = this; n; n = n->parent_) n->layoutBelow_ += delta;
}

Rect Node::LocalRect() const {
    if (!parent_) {
        // The invisible scene root spans the screen at one unit per pixel.
        Vec2 s = world_->ScreenSize();
        return {0, 0, s.x, s.y};
    }
    // Both caches were filled under this stamp, so a match makes the whole climb to the root
    // unnecessary.
    if (layoutStamp_ == world_->LayoutStamp()) return localRectCache_;
    Rect pr = parent_->LocalRect();
    // Anchors 0 to 1 in a parent 800 wide with sizeDelta -40 give 760. With equal anchors the
    // first term is zero and sizeDelta is the size.
    Vec2 size = Scale(rect_.anchorMax - rect_.anchorMin, {pr.w, pr.h}) + rect_.sizeDelta;
    // The origin is the pivot, so a 100 x 50 node with a centred pivot starts at (-50, -25).
    Rect r{-rect_.pivot.x * size.x, -rect_.pivot.y * size.y, size.x, size.y};
    // LocalToWorld fills the rest of the cache; keep the stamp for both together.
    worldCache_ = parent_->LocalToWorld() *
                  Affine::TRS(LocalPosition().xy(), rect_.localEulerAngles.z,
                              {rect_.localScale.x, rect_.localScale.y});
    localRectCache_ = r;
    layoutStamp_ = world_->LayoutStamp();
    return r;
}

Vec3 Node::LocalPosition() const {
    if (!parent_) return {0, 0, 0};
    // Reads the parent's rect and not this node's, so LocalRect can call this while its own cache
    // is still stale.
    Rect pr = parent_->LocalRect();
    // The reference point lies between the anchors at the pivot's fraction. Parent 800 wide with a
    // centred pivot, anchors 0.25 to 0.75, pivot 0: t is 0.25 and the reference x is -400 + 200 =
    // -200.
    Vec2 t{rect_.anchorMin.x + (rect_.anchorMax.x - rect_.anchorMin.x) * rect_.pivot.x,
           rect_.anchorMin.y + (rect_.anchorMax.y - rect_.anchorMin.y) * rect_.pivot.y};
    Vec2 ref = pr.Min() + Scale(t, {pr.w, pr.h});
    Vec2 p = ref + rect_.anchoredPosition;
    return {p.x, p.y, rect_.localZ};
}

void Node::SetLocalPosition(Vec3 p) {
    Vec3 cur = LocalPosition();
    // The reference point doesn't depend on anchoredPosition, so shifting by the difference lands
    // exactly on p. This rect() call marks the node dirty, which also covers the direct localZ
    // write below.
    rect().anchoredPosition += Vec2{p.x - cur.x, p.y - cur.y};
    rect_.localZ = p.z;
}

void Node::SetSize(Vec2 size) {
    Vec2 now = Size();
    // The anchor box stays the same, so the size changes by what sizeDelta does: from 760 with
    // sizeDelta -40, asking for 700 gives -100.
    rect().sizeDelta += size - now;
}

Affine Node::LocalToWorld() const {
    if (!parent_) return {};
    // Called for its side effect: it fills worldCache_ along with the rect.
    if (layoutStamp_ != world_->LayoutStamp()) LocalRect();
    return worldCache_;
}

Vec3 Node::WorldPosition() const {
    Vec2 p = LocalToWorld().Apply({0, 0});
    // z is this node's own localZ; the ancestors' values are not added.
    return {p.x, p.y, rect_.localZ};
}

void Node::SetWorldPosition(Vec3 p) {
    Vec2 local = parent_ ? parent_->WorldToLocal(p.xy()) : p.xy();
    SetLocalPosition(Vec3{local, p.z});
}

namespace {
Rect Bounds(const Vec2* pts, int n) {
    // Reads the first point unconditionally, so n must be at least 1.
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x); x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y); y1 = std::max(y1, pts[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect Node::WorldRect() const {
    Rect r = LocalRect();
    Affine m = LocalToWorld();
    // All four corners are needed, since under rotation any of them can be the outermost.
    Vec2 c[4] = {m.Apply(r.Min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.h})};
    return Bounds(c, 4);
}

Rect Node::ScreenRect() const {
    Rect w = WorldRect();
    float s = world_->CanvasScale(*this);
    // The world rect is already axis-aligned, so two opposite corners are enough. Screen y runs
    // down, which swaps top and bottom; Bounds puts them back in order.
    Vec2 c[2] = {world_->WorldToScreen(w.Min(), s), world_->WorldToScreen(w.Max(), s)};
    return Bounds(c, 2);
}

Vec2 Node::WorldToLocal(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

// ---- components ----

namespace {
unsigned KindsOf(Component* c) {
    // Bits add up along the class hierarchy: an Image sets both kGraphic and kImage. Other methods
    // use static_cast on the strength of these bits, so they must match the real type.
    unsigned k = 0;
    if (dynamic_cast<Behaviour*>(c)) k |= Component::kBehaviour;
    if (dynamic_cast<LayoutController*>(c)) k |= Component::kLayoutController;
    if (dynamic_cast<Graphic*>(c)) k |= Component::kGraphic;
    if (dynamic_cast<Image*>(c)) k |= Component::kImage;
    if (dynamic_cast<Text*>(c)) k |= Component::kText;
    if (dynamic_cast<Canvas*>(c)) k |= Component::kCanvas;
    if (dynamic_cast<CanvasGroup*>(c)) k |= Component::kCanvasGroup;
    if (dynamic_cast<RectMask*>(c)) k |= Component::kRectMask;
    return k;
}
}  // namespace

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    raw->kinds_ = KindsOf(raw);
    kinds_ |= raw->kinds_;
    // Failed lookups are remembered as null too, so a new component would stay invisible to
    // GetComponent without this.
    lookups_.clear();
    if (auto* lc = dynamic_cast<LayoutController*>(raw)) {
        // Both pointers are kept because the LayoutController base can have a different address
        // from the Component base of the same object.
        layoutControllers_.emplace_back(raw, lc);
        CountLayoutControllers(1);
    }
    ++layoutVersion_;
    components_.push_back(std::move(c));
    // Comes last, so the world sees a component that is already owned and has its node and kinds
    // set.
    world_->OnComponentAdded(raw);
}

void Node::EraseComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // The remembered answers may point at the component about to be freed.
    lookups_.clear();
    auto& lcs = layoutControllers_;
    auto before = lcs.size();
    lcs.erase(std::remove_if(lcs.begin(), lcs.end(), [&](const auto& e) { return e.first == c; }), lcs.end());
    // Zero when the component was no controller, and the call then returns at once.
    CountLayoutControllers(-int(before - lcs.size()));
    ++layoutVersion_;
    components_.erase(it);
    // Rebuilt rather than cleared bit by bit, because another component may still need the same
    // bit.
    kinds_ = 0;
    for (auto& k : components_) kinds_ |= k->kinds_;
}

void Node::DestroyComponent(Component* c) {
    if (!c || c->node_ != this) return;
    // A second request in the same frame must not queue the component twice.
    if (std::find(pendingComponentRemoval_.begin(), pendingComponentRemoval_.end(), c) !=
        pendingComponentRemoval_.end())
        return;
    c->enabled = false;  // gone for updates, drawing and raycasts from now on
    pendingComponentRemoval_.push_back(c);
    world_->QueueComponentDestroy(this);
}

// ---- life ----

void Node::Destroy() {
    if (destroyed_ || !parent_) return;  // the scene root lives as long as its world
    // A local struct, because the marking has to recurse without repeating the queueing: the
    // subtree is marked node by node, but just its top is queued.
    struct Mark {
        static void Run(Node& n) {
            n.destroyed_ = true;
            // Its routines and delayed calls end now, like its updates; OnDestroy waits
            // for the end of the frame.
            if (n.HasKind(Component::kBehaviour))
                for (auto& c : n.components_)
                    if (c->Kinds() & Component::kBehaviour) {
                        // The kind bit was set from a dynamic_cast in Attach, so the static_cast
                        // is valid.
                        auto* b = static_cast<Behaviour*>(c.get());
                        n.world_->routines().StopAll(b);
                        n.world_->timers().CancelAll(b);
                    }
            for (auto& ch : n.children_) Run(*ch);
        }
    };
    Mark::Run(*this);
    world_->QueueDestroy(this);
    MarkDirty();
}

void Node::RemoveChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const NodePtr& p) { return p.get() == child; });
    if (it == children_.end()) return;
    NodePtr keep = *it;  // the child may be the last owner of itself
    children_.erase(it);
    // Cleared so that a node someone still holds doesn't keep a pointer to a parent that no longer
    // lists it.
    keep->parent_ = nullptr;
    ++layoutVersion_;
    // The child keeps its own count, ready to be added to new ancestors if it is attached again.
    CountLayoutControllers(-keep->layoutBelow_);
}

void Node::RunOnDestroy() {
    // Copy: an OnDestroy may reparent or create nodes.
    auto children = children_;
    for (auto& ch : children) ch->RunOnDestroy();
    for (auto& c : components_) {
        if (!(c->Kinds() & Component::kBehaviour)) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (b->destroyed) continue;
        // Set before the call, so a nested run during OnDestroy skips this behaviour and it is not
        // called twice.
        b->destroyed = true;
        Guard("OnDestroy", [&] { b->OnDestroy(); });
        // Stopped again although Destroy did so, because routines or timers may have been started
        // since, even by OnDestroy itself.
        world_->routines().StopAll(b);
        world_->timers().CancelAll(b);
    }
    // The recursion above reaches this line for each descendant too, so tweens are killed node by
    // node.
    world_->tweens().Kill(this);
}

}  // namespace engine
