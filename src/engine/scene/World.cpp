// The world: owns the scene and the engine services, and runs the frame in its fixed order.
#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <random>

#include <spdlog/spdlog.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/base/FrameEnd.h"
#include "engine/base/Guard.h"
#include "engine/motion/Routine.h"
#include "engine/motion/Timers.h"
#include "engine/motion/Tween.h"
#include "engine/picture/PictureWriter.h"
#include "engine/render/PictureCapture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/views/ViewTemplate.h"

namespace engine {

namespace {
// Live worlds, oldest first; Current() is the newest. A list rather than a chain of
// "previous" pointers so that worlds may die in any order.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// The top-level canvas a node draws under (nullptr when none).
const Node* RootCanvasOf(const Node& node) {
    const Node* found = nullptr;
    for (const Node* n = &node; n; n = n->Parent())
        if (n->HasKind(Component::kCanvas))
            if (auto* c = n->GetComponent<Canvas>(); c && c->enabled) found = n;
    return found;
}
}  // namespace

double World::WorkClock() const {
    if (workClock_) return workClock_();
    if (!realTime_) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

World::World(WorldOptions options)
    : options_(std::move(options)),
      screenSize_(options_.screenSize),
      random_(options_.seed ? options_.seed : std::random_device{}()) {
    root_ = std::make_shared<Node>(*this, "");
    routines_ = std::make_unique<RoutineScheduler>(*this);
    tweens_ = std::make_unique<TweenManager>(*this);
    timers_ = std::make_unique<Timers>(*this);
    events_ = std::make_unique<EventSystem>(*this);
    templates_ = std::make_unique<TemplateLibrary>(*this);
    sprites_ = std::make_unique<SpriteLibrary>(options_.assetsDir, options_.pictureBudget);
    fonts_ = std::make_unique<FontLibrary>(options_.assetsDir);
    pictures_ = std::make_unique<PictureWriter>();
    captures_ = std::make_unique<PictureCaptures>(*this);
    auto& live = LiveWorlds();
    previous_ = live.empty() ? nullptr : live.back();
    live.push_back(this);
}

World::~World() {
    // Behaviours see OnDestroy while the services still exist (singletons reset there).
    root_->RunOnDestroy();
    // Routine frames may hold nodes; they go before the tree, the tree before the rest.
    routines_.reset();
    events_.reset();
    root_->children_.clear();
    root_.reset();
    tweens_.reset();
    timers_.reset();
    templates_.reset();
    sprites_.reset();
    fonts_.reset();
    captures_.reset();  // draws and queues a picture still being drawn
    captureRenderer_.reset();
    pictures_.reset();  // writes what is still queued
    FrameEnd::Run(FlushKind::Lasting);  // what the last behaviours wrote (a room saved on its way out)
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

World* World::Current() {
    auto& live = LiveWorlds();
    return live.empty() ? nullptr : live.back();
}

// ---- scene ----

NodePtr World::CreateNode(std::string name, Node* parent) {
    if (!parent) parent = root_.get();
    auto node = std::make_shared<Node>(*this, std::move(name));
    node->parent_ = parent;
    parent->children_.push_back(node);
    ++parent->layoutVersion_;
    if (parent->destroyed_) node->destroyed_ = true;  // born into a dying subtree
    BumpLayout();
    return node;
}

Node* World::Find(std::string_view path) const { return root_->Find(path); }

Renderer* World::CaptureRenderer(int w, int h) {
    if (!captureRenderer_ || captureRenderer_->OutputSize() != Vec2{float(w), float(h)})
        captureRenderer_ = Renderer::CreateHeadless(w, h);
    return captureRenderer_.get();
}

std::unique_ptr<Renderer> World::ReleaseCaptureRenderer() { return std::move(captureRenderer_); }

// ---- frame ----

void World::Step(float dt, const std::function<void()>& render) {
    // A phone stops the game in the background: while the app has no focus, frames still
    // run (input, drawing) but game time stands still; wall time goes on.
    float gameDt = focused_ ? dt : 0.f;
    realtimeExtra_ += double(dt - gameDt);
    time_.deltaTime = gameDt;
    time_.time += gameDt;
    time_.realtimeSinceStartup = time_.time + realtimeExtra_;
    ++time_.frameCount;
    if (options_.waitForPictures) pictures_->WaitIdle();

    LayoutNow();
    ProcessInput();
    UpdateBehaviours();
    Guard("routines (next frame)", [&] { routines_->ResumeNextFrame(); });
    Guard("tweens", [&] { tweens_->Update(gameDt); });
    Guard("timers", [&] { timers_->Update(gameDt); });
    LayoutNow();
    if (render) Guard("render", render);
    // A picture being taken draws a little more each frame; fixed-step runs finish it.
    Guard("pictures", [&] {
        if (options_.waitForPictures)
            captures_->Finish();
        else
            captures_->Continue();
    });
    Guard("routines (end of frame)", [&] { routines_->ResumeEndOfFrame(); });
    FlushDestroyed();
    // What the frame wrote reaches the disk once, here, not write by write.
    FrameEnd::Run(FlushKind::Frame);
}

void World::ProcessInput() {
    pointerDownThisFrame_ = false;
    auto input = std::move(pendingInput_);
    pendingInput_.clear();
    for (auto& e : input) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                pointerDownThisFrame_ = true;
                pointerHeld_ = true;
                pointerPosition_ = e.position;
                break;
            case InputEvent::Kind::PointerMove: pointerPosition_ = e.position; break;
            case InputEvent::Kind::PointerUp:
                pointerHeld_ = false;
                pointerPosition_ = e.position;
                break;
            default: break;
        }
        Guard("input", [&] { events_->Handle(e); });
    }
}

std::vector<Behaviour*> World::SnapshotBehaviours() const {
    std::vector<Behaviour*> out;
    struct Walk {
        static void Run(const Node& n, std::vector<Behaviour*>& out) {
            if (!n.ActiveSelf() || n.IsDestroyed()) return;
            if (n.HasKind(Component::kBehaviour))
                for (auto& c : n.Components()) {
                    if (!(c->Kinds() & Component::kBehaviour)) continue;
                    auto* b = static_cast<Behaviour*>(c.get());
                    if (b->enabled && !b->destroyed) out.push_back(b);
                }
            for (auto& ch : n.Children()) Run(*ch, out);
        }
    };
    Walk::Run(*root_, out);
    return out;
}

void World::UpdateBehaviours() {
    // The list is taken once: behaviours added now start next frame. Nothing is freed
    // before the end of the frame, so the pointers stay valid; the checks skip the ones
    // disabled or destroyed meanwhile.
    auto list = SnapshotBehaviours();
    auto alive = [](Behaviour* b) { return b->IsActiveAndEnabled() && !b->destroyed; };
    for (auto* b : list) {
        if (b->started || !alive(b)) continue;
        b->started = true;
        Guard(b->TypeName(), [&] { b->Start(); });
    }
    for (auto* b : list)
        if (b->started && alive(b)) Guard(b->TypeName(), [&] { b->Update(); });
}

// ---- screen and canvas ----

void World::SetScreenSize(Vec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        spdlog::warn("SetScreenSize: ignoring {}x{}", size.x, size.y);
        return;
    }
    screenSize_ = size;
    BumpLayout();
    LayoutCanvases();
}

float World::CanvasScale(const Node& node) const {
    const Node* canvas = RootCanvasOf(node);
    if (!canvas) return 1;
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    return scaler && scaler->enabled ? scaler->ScaleFactor(screenSize_) : 1;
}

Vec2 World::ScreenToWorld(Vec2 screen, float scale) const {
    if (scale <= 0) scale = 1;
    return {screen.x / scale, (screenSize_.y - screen.y) / scale};
}

Vec2 World::WorldToScreen(Vec2 world, float scale) const {
    return {world.x * scale, screenSize_.y - world.y * scale};
}

void World::LayoutCanvases() {
    struct Walk {
        static void Run(World& w, Node& n) {
            if (n.IsDestroyed()) return;
            if (auto* c = n.GetComponent<Canvas>(); c && c->enabled && n.Parent()) {
                auto* scaler = n.GetComponent<CanvasScaler>();
                float s = scaler && scaler->enabled ? scaler->ScaleFactor(w.screenSize_) : 1;
                Vec2 size = w.screenSize_ / s;
                const RectTransform& r = std::as_const(n).rect();
                // Write only on change: every write invalidates the layout caches.
                if (r.anchorMin != Vec2{0.5f, 0.5f} || r.anchorMax != Vec2{0.5f, 0.5f} ||
                    r.sizeDelta != size || r.localScale != Vec3{1, 1, 1} || r.localEulerAngles.z != 0) {
                    auto& m = n.rect();
                    m.anchorMin = m.anchorMax = {0.5f, 0.5f};
                    m.sizeDelta = size;
                    m.localScale = {1, 1, 1};
                    m.localEulerAngles = {};
                }
                Vec2 pivotWorld = Scale(r.pivot, size);
                Vec3 now = n.WorldPosition();
                if (std::abs(now.x - pivotWorld.x) > 1e-3f || std::abs(now.y - pivotWorld.y) > 1e-3f)
                    n.SetWorldPosition(Vec3{pivotWorld, r.localZ});
                return;  // canvases below this one lay out like any node
            }
            for (auto& ch : n.Children()) Run(w, *ch);
        }
    };
    Walk::Run(*this, *root_);
    laidOutScreen_ = screenSize_;
}

void World::LayoutNow() {
    LayoutCanvases();
    // Children first, so that a fitted child has its size before its parent arranges it;
    // on each node the fitter sizes it before its group arranges the children. Subtrees
    // without controllers are not walked.
    struct Walk {
        static void Run(World& w, Node& n) {
            if (n.layoutBelow_ == 0 || !n.ActiveSelf() || n.IsDestroyed()) return;
            for (auto& ch : n.Children()) Run(w, *ch);
            if (!n.layoutControllers_.empty()) w.LayOut(n);
        }
    };
    Walk::Run(*this, *root_);
}

void World::LayOut(Node& n) {
    // A node's controllers run again only when something they read has changed since
    // they last ran: the node or its children (rects, activity, components, the list of
    // children), the node's size (its ancestors and the screen), or their own settings and
    // content. What they read is taken before they run, so whatever they change
    // themselves makes them run once more, as a pass over every node would, until
    // nothing moves.
    LayoutInputs& inputs = scratchInputs_;
    inputs.numbers.clear();
    inputs.text.clear();
    bool known = true;
    for (auto& [c, lc] : n.layoutControllers_) {
        inputs.numbers.push_back(c->enabled ? 1.f : 0.f);
        known = lc->AddInputs(inputs) && known;
    }
    Vec2 size = n.Size();
    if (!n.layoutMemo_) n.layoutMemo_ = std::make_unique<LayoutMemo>();
    LayoutMemo& memo = *n.layoutMemo_;
    if (known && memo.valid && memo.version == n.layoutVersion_ && memo.size == size && memo.inputs == inputs) return;
    memo.valid = true;
    memo.version = n.layoutVersion_;
    memo.size = size;
    std::swap(memo.inputs, inputs);
    // Controllers add and remove no components, so the list stays as it is meanwhile.
    for (int order = 0; order < 2; ++order)
        for (auto& [c, lc] : n.layoutControllers_)
            if (c->enabled && lc->LayoutOrder() == order)
                // Named again: clang 14 cannot capture a structured binding.
                if (auto* controller = lc; !Guard("layout", [&] { controller->ApplyLayout(); })) memo.valid = false;
}

// ---- input ----

void World::SetFocus(bool focused) {
    focused_ = focused;
    for (auto* b : SnapshotBehaviours())
        if (b->IsActiveAndEnabled()) Guard("OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
    // The app may be stopped in the background: what it wrote must last.
    if (!focused) FrameEnd::Run(FlushKind::Lasting);
}

// ---- life ----

void World::QueueDestroy(Node* node) { destroyQueue_.push_back(node->shared_from_this()); }

void World::QueueComponentDestroy(Node* node) { componentDestroyQueue_.push_back(node->shared_from_this()); }

void World::OnComponentAdded(Component* c) {
    if (!(c->Kinds() & Component::kBehaviour)) return;
    auto* b = static_cast<Behaviour*>(c);
    if (awakeDefer_ > 0) awakePending_.emplace_back(b);
    else RunAwake(b);
}

void World::RunAwake(Behaviour* b) {
    if (b->destroyed || b->GetNode().IsDestroyed()) return;
    Guard(b->TypeName(), [&] { b->Awake(); });
}

void World::EndAwakeBatch() {
    if (--awakeDefer_ > 0) return;
    auto pending = std::move(awakePending_);
    awakePending_.clear();
    for (auto& ref : pending)
        if (auto* b = ref.get()) RunAwake(b);
}

void World::UnloadUnusedAssets(std::function<void()> alsoSweep) {
    unloadUnused_ = true;
    if (alsoSweep) unusedSweeps_.push_back(std::move(alsoSweep));
}

void World::SweepUnusedAssets() {
    if (!unloadUnused_) return;
    unloadUnused_ = false;
    auto sweeps = std::move(unusedSweeps_);
    unusedSweeps_.clear();
    sprites_->ReleaseUnused();
    for (auto& sweep : sweeps) Guard("unused assets", sweep);
}

void World::FlushDestroyed() {
    DestroyQueued();
    // Only now are the destroyed views' pictures let go of.
    SweepUnusedAssets();
}

void World::DestroyQueued() {
    // OnDestroy may destroy more; go round until nothing is left, with a bound so that a
    // behaviour re-creating itself forever cannot hang the frame.
    for (int round = 0; round < 64; ++round) {
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
        auto owners = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& node : owners) {
            auto pending = std::move(node->pendingComponentRemoval_);
            node->pendingComponentRemoval_.clear();
            for (Component* c : pending) {
                if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->destroyed) {
                    b->destroyed = true;
                    Guard("OnDestroy", [&] { b->OnDestroy(); });
                    routines_->StopAll(b);
                    timers_->CancelAll(b);
                }
                node->EraseComponent(c);
            }
        }
        auto nodes = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& n : nodes) n->RunOnDestroy();
        for (auto& n : nodes)
            if (n->parent_) n->parent_->RemoveChild(n.get());
        if (!nodes.empty()) BumpLayout();
    }
    spdlog::error("destruction did not settle after 64 rounds; {} nodes left for next frame",
                  destroyQueue_.size());
}

}  // namespace engine
