#pragma once
// Scene-graph node: name, rect transform, children in drawing order, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class World;
class Node;
class LayoutController;
struct LayoutMemo;
using NodePtr = std::shared_ptr<Node>;

// Layout of a node inside its parent's rect, with the semantics of common UI engines:
// local space has y up and its origin at the node's pivot.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot relative to the anchor reference point
    Vec2 sizeDelta{100, 100};     // size minus the anchor box size
    Vec3 localScale{1, 1, 1};
    Vec3 localEulerAngles{0, 0, 0};  // only z is drawn; x and y are kept for tweens
    float localZ = 0;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    // Nodes are made through World::CreateNode or Node::CreateChild so they know their world.
    Node(World& world, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    World& GetWorld() const { return *world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // ---- hierarchy ----
    Node* Parent() const { return parent_; }
    // Moves this node under `parent` (nullptr: the world's scene root), appended last.
    // The local layout (anchors, position, size, scale, rotation) is kept as it is, so the
    // node lands at the same place relative to its new parent.
    void SetParent(Node* parent);
    // Moves the node keeping its world position (local position recomputed).
    void SetParentKeepWorld(Node* parent);
    NodePtr CreateChild(std::string name);
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<NodePtr>& Children() const { return children_; }
    // Path below this node: "UI/MenuPanel/Save"; a segment "Name[i]" picks the i-th sibling
    // of that name (from 0). Returns nullptr when absent.
    Node* Find(std::string_view path) const;
    // Path from the scene root ("CanvasRoot/Canvas/DressPanel"), with [i] where names repeat.
    std::string Path() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const;

    // ---- activity ----
    bool ActiveSelf() const { return active_; }
    void SetActive(bool active);
    bool ActiveInHierarchy() const;

    // ---- layout ----
    RectTransform& rect() { MarkDirty(); return rect_; }
    const RectTransform& rect() const { return rect_; }
    // The node's rect in its own local space (origin at the pivot).
    Rect LocalRect() const;
    // Position of the pivot in the parent's local space (x, y) plus localZ.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    void SetLocalPosition(Vec2 p) { SetLocalPosition(Vec3(p, rect_.localZ)); }
    // Size of the rect (anchor box plus sizeDelta).
    Vec2 Size() const { auto r = LocalRect(); return {r.w, r.h}; }
    // Sets sizeDelta so that Size() == size for the current anchors.
    void SetSize(Vec2 size);
    // Local space -> world (canvas units, y up, origin at the bottom left of the screen).
    Affine LocalToWorld() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    // Axis-aligned bounds of the rect in world space.
    Rect WorldRect() const;
    // Axis-aligned bounds in screen pixels (origin top left, y down).
    Rect ScreenRect() const;
    // World point -> this node's local space.
    Vec2 WorldToLocal(Vec2 world) const;

    // ---- drawing only ----
    // Draws the node and its subtree scaled about the centre of its rect. Layout and
    // raycasts never see it: a press that shrinks a button must not move it from under
    // the finger.
    float DrawScale() const { return drawScale_; }
    void SetDrawScale(float scale) { drawScale_ = scale; }

    // ---- components ----
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The first component that is a T. Answers are kept per type until the node's
    // components change, so asking every frame costs a short scan, not a dynamic_cast.
    template <class T>
    T* GetComponent() const {
        using U = std::remove_cv_t<T>;
        const void* key = &TypeKey<U>::id;
        for (auto& [k, found] : lookups_)
            if (k == key) return static_cast<U*>(found);
        U* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<U*>(c.get())) {
                found = t;
                break;
            }
        lookups_.emplace_back(key, found);
        return found;
    }
    // Whether a component of one of these kinds (Component::Kind bits) is on the node.
    bool HasKind(unsigned kinds) const { return (kinds_ & kinds) != 0; }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Destroys one component at the end of the frame (OnDestroy for behaviours).
    void DestroyComponent(Component* c);

    // ---- life ----
    // Marks the node and its subtree; the end of the frame removes them. Destroyed nodes
    // are skipped by updates, drawing and raycasts from now on.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // ---- drawing ----
    // A kept layer: the screen draws this subtree once into a picture of its own and copies
    // that while nothing in it changes. Marked siblings next to each other are one layer
    // (a screen's backdrop, background and pieces). For big, mostly still parts that sit
    // under moving ones; the layer must cover its box with an opaque picture or fill on
    // renderers that cannot blend a kept picture (SDL's software one), or it is drawn as ever.
    void SetKeptLayer(bool on) { keptLayer_ = on; }
    bool KeptLayer() const { return keptLayer_; }
    // Layout cache bookkeeping.
    void MarkDirty();

private:
    friend class World;
    template <class T>
    struct TypeKey {
        static constexpr char id = 0;
    };
    void Attach(std::unique_ptr<Component> c);
    // Takes a component off the node (the world's end-of-frame removal).
    void EraseComponent(Component* c);
    void RemoveChild(Node* child);  // releases the shared pointer
    void RunOnDestroy();  // OnDestroy of every behaviour in the subtree, children first
    // Adds `delta` layout controllers to this node's count and its ancestors'.
    void CountLayoutControllers(int delta);

    World* world_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> pendingComponentRemoval_;
    RectTransform rect_;
    float drawScale_ = 1;
    bool active_ = true;
    bool destroyed_ = false;
    bool keptLayer_ = false;
    unsigned kinds_ = 0;  // Component::Kind bits of every component on the node
    mutable std::vector<std::pair<const void*, void*>> lookups_;  // GetComponent answers
    // Layout bookkeeping: the node's controllers in component order; how many controllers
    // this subtree holds (the layout pass skips subtrees without any); a count bumped by
    // every change of the node's rect, activity, components or children; what the
    // controllers last ran on.
    std::vector<std::pair<Component*, LayoutController*>> layoutControllers_;
    int layoutBelow_ = 0;
    uint64_t layoutVersion_ = 0;
    std::unique_ptr<LayoutMemo> layoutMemo_;
    // Cached world transform; valid while layoutStamp_ matches the world's stamp.
    mutable Affine worldCache_;
    mutable Rect localRectCache_;
    mutable uint64_t layoutStamp_ = 0;
};

// A reference that may outlive its node: reads as nullptr once the node is destroyed.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* n) : node_(n ? n->weak_from_this() : std::weak_ptr<Node>{}) {}
    NodeRef(const NodePtr& n) : node_(n) {}
    Node* get() const {
        auto p = node_.lock();
        return (p && !p->IsDestroyed()) ? p.get() : nullptr;
    }
    Node* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }

private:
    std::weak_ptr<Node> node_;
};

// Weak reference to a component: absent once its node (or the component) is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c) : node_(c ? c->node() : nullptr), ptr_(c) {}
    T* get() const {
        Node* n = node_.get();
        if (!n) return nullptr;
        for (auto& c : n->Components())
            if (c.get() == static_cast<const Component*>(ptr_)) return ptr_;
        return nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    NodeRef node_;
    T* ptr_ = nullptr;
};

}  // namespace engine
