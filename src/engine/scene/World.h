#pragma once
// One game world: the scene tree, the clock, input, routines, tweens, timers and the
// asset libraries. Tests make a fresh one per case; game code reaches the live one
// through World::Current().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/scene/LayoutInputs.h"
#include "engine/scene/Node.h"

namespace engine {

class RoutineScheduler;
class TweenManager;
class Timers;
class EventSystem;
class TemplateLibrary;
class SpriteLibrary;
class FontLibrary;
class PictureWriter;
class PictureCaptures;
class Renderer;

struct Time {
    float deltaTime = 0;          // game seconds of the current frame (0 while unfocused)
    double time = 0;              // game seconds since the world started
    // Wall seconds in a window; headless, the frame steps, counted with or without focus.
    double realtimeSinceStartup = 0;
    uint64_t frameCount = 0;
};

struct InputEvent {
    // PointerLeave: the mouse left the window (nothing is hovered any more).
    enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, Text, Key, PointerLeave };
    Kind kind = Kind::PointerMove;
    Vec2 position;   // screen pixels, origin top left, y down
    Vec2 wheel;      // wheel steps (y > 0: away from the user)
    std::string text;  // Text: UTF-8; Key: "Return", "Escape", "Backspace"
};

struct WorldOptions {
    Vec2 screenSize{1080, 1920};
    std::string assetsDir = "assets";  // folder holding views/, bundles and fonts
    uint64_t seed = 0;               // 0: a random seed
    // Fixed-step runs (headless, tests) let queued pictures finish before the next frame,
    // so a run repeats exactly; a window in real time never waits.
    bool waitForPictures = true;
    size_t pictureBudget = 0;  // bytes of decoded pictures kept; 0: the picture cache's default
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently constructed live world (nullptr when none).
    static World* Current();

    // ---- scene ----
    // Invisible root; the scene's top-level nodes are its children.
    Node& Root() { return *root_; }
    NodePtr CreateNode(std::string name, Node* parent = nullptr);
    // Resolves a scene path whose first segment names a top-level node.
    Node* Find(std::string_view path) const;

    // ---- frame ----
    // One frame of `dt` seconds in the fixed order: input, behaviour updates, next-frame
    // routines, tweens and timers, `render`, end-of-frame routines, destruction, then the
    // frame-end flushes (engine::FrameEnd: held-back writes reach the disk). Without
    // focus the frame counts as real time only: game time, tweens and timers stand still.
    void Step(float dt, const std::function<void()>& render = {});
    // Adds wall-clock seconds (the window driver), independent of game time.
    void AddRealtime(double seconds) { realtimeExtra_ += seconds; }
    const Time& time() const { return time_; }
    // Seconds for work spread over frames by time (engine::FrameBudget). In real time (a
    // window played by hand) the machine's steady clock; in fixed-step runs (scripts, tests)
    // a clock that stands still, so a run repeats exactly whatever the machine's speed. A
    // test sets a clock of its own to drive the spread.
    double WorkClock() const;
    void SetWorkClock(std::function<double()> clock) { workClock_ = std::move(clock); }
    // Real time: the work clock follows the machine (set by the interactive frame, benchmarks).
    void SetRealTime(bool on) { realTime_ = on; }

    // ---- screen and canvas ----
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size);
    // Screen pixels per canvas unit for the canvas `node` is under (1 when none).
    float CanvasScale(const Node& node) const;
    // Screen pixels <-> world (canvas units, y up, origin bottom left) for the given
    // canvas scale.
    Vec2 ScreenToWorld(Vec2 screen, float scale) const;
    Vec2 WorldToScreen(Vec2 world, float scale) const;

    // ---- input ----
    void PushInput(InputEvent e) { pendingInput_.push_back(std::move(e)); }
    // Polled state, for code that watches raw touches (the touch effect).
    bool PointerDownThisFrame() const { return pointerDownThisFrame_; }
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointerPosition_; }
    // App focus (lost also while minimised); calls OnApplicationFocus on every active
    // behaviour. Game time stands still while it is lost.
    void SetFocus(bool focused);
    bool HasFocus() const { return focused_; }
    // The game asks to end the app; every driver (window or headless) stops after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // ---- services ----
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    Timers& timers() { return *timers_; }
    EventSystem& events() { return *events_; }
    TemplateLibrary& templates() { return *templates_; }
    SpriteLibrary& sprites() { return *sprites_; }
    FontLibrary& fonts() { return *fonts_; }
    // The worker that encodes and writes pictures.
    PictureWriter& pictures() { return *pictures_; }
    void SetWaitForPictures(bool wait) { options_.waitForPictures = wait; }
    bool WaitsForPictures() const { return options_.waitForPictures; }
    // Pictures of the scene drawn over several frames, then written by the worker.
    PictureCaptures& captures() { return *captures_; }
    // The renderer that draws the frames on screen, for captures that read back from it
    // (nullptr: captures draw in software); set by the window driver.
    void SetScreenRenderer(Renderer* r) { screenRenderer_ = r; }
    Renderer* ScreenRenderer() const { return screenRenderer_; }
    // A software renderer of w x h for captures, kept so that one-go captures reuse their
    // textures; a picture drawn over frames lets it go when drawn (ReleaseCaptureRenderer).
    Renderer* CaptureRenderer(int w, int h);
    // Hands the capture renderer over (nullptr when there is none); the next capture makes
    // a new one, with new textures.
    std::unique_ptr<Renderer> ReleaseCaptureRenderer();
    Random& random() { return random_; }
    const std::string& AssetsDir() const { return options_.assetsDir; }

    // Layout cache stamp: bumped by every layout change.
    uint64_t LayoutStamp() const { return layoutStamp_; }
    void BumpLayout() { ++layoutStamp_; }

    // Once this frame's destructions are done, drops every cached picture that nothing
    // else holds (a later request loads it again), then calls `alsoSweep` for caches kept
    // outside the engine.
    void UnloadUnusedAssets(std::function<void()> alsoSweep = {});

    // ---- internals used by Node ----
    void QueueDestroy(Node* node);
    void QueueComponentDestroy(Node* node);
    void OnComponentAdded(Component* c);

    // Lays out canvases and layout groups now; Step does it at its start and before drawing.
    void LayoutNow();
    // While one of these lives, Awake of newly added behaviours waits, so that a whole
    // instance (every node and component of a view template) exists before any Awake runs.
    class AwakeBatch {
    public:
        explicit AwakeBatch(World& w) : world_(w) { ++world_.awakeDefer_; }
        ~AwakeBatch() { world_.EndAwakeBatch(); }
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        World& world_;
    };

private:
    void ProcessInput();
    void UpdateBehaviours();
    void LayoutCanvases();
    // Runs the layout controllers of `n` unless nothing they read has changed.
    void LayOut(Node& n);
    void FlushDestroyed();
    void DestroyQueued();
    void SweepUnusedAssets();
    void EndAwakeBatch();
    void RunAwake(Behaviour* b);
    // Active, enabled behaviours in depth-first order: the frame's update list.
    std::vector<Behaviour*> SnapshotBehaviours() const;

    WorldOptions options_;
    NodePtr root_;
    Time time_;
    double realtimeExtra_ = 0;
    std::function<double()> workClock_;
    bool realTime_ = false;
    Vec2 screenSize_;
    uint64_t layoutStamp_ = 1;
    std::vector<InputEvent> pendingInput_;
    bool pointerDownThisFrame_ = false;
    bool pointerHeld_ = false;
    Vec2 pointerPosition_;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool unloadUnused_ = false;
    std::vector<std::function<void()>> unusedSweeps_;
    std::vector<NodePtr> destroyQueue_;
    std::vector<NodePtr> componentDestroyQueue_;  // owners kept alive until their turn
    Random random_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<PictureWriter> pictures_;
    std::unique_ptr<PictureCaptures> captures_;
    std::unique_ptr<Renderer> captureRenderer_;
    Renderer* screenRenderer_ = nullptr;
    World* previous_ = nullptr;
    int awakeDefer_ = 0;
    std::vector<Ref<Behaviour>> awakePending_;
    Vec2 laidOutScreen_{-1, -1};
    LayoutInputs scratchInputs_;  // reused by every LayOut, so a pass allocates nothing
};

}  // namespace engine
