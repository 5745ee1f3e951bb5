/*
 * Turns script text into commands and plays them against a live world, in order, until one fails
 * or the run is to end. ParseScript does the splitting; Run hands each line to Execute, which
 * checks the arguments before it pushes input and steps frames through the host. Pushed input is
 * followed by a frame, unless the host wants to quit, so the game can handle it before the next
 * command looks at the scene. A failing command leaves its reason in error_, to which Run adds the
 * line's number and text.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/Keys.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneDump.h"
#include "engine/ui/ScrollRect.h"

namespace app {

namespace {

// The node, and every visible control under it, must lie on the screen (a pixel of slack for
// rounding); controls inside a scrolling list only need its viewport on screen. Returns the
// first offender with its rect, or "".
std::string OutsideScreen(engine::World& world, engine::Node& node) {
    engine::Vec2 screen = world.ScreenSize();
    auto off = [&](const engine::Rect& r) {
        return r.x < -1 || r.y < -1 || r.x + r.w > screen.x + 1 || r.y + r.h > screen.y + 1;
    };
    auto describe = [](engine::Node& n) {
        engine::Rect r = n.ScreenRect();
        std::ostringstream s;
        s << n.Path() << " at " << r.x << "," << r.y << " size " << r.w << "x" << r.h;
        return s.str();
    };
    if (off(node.ScreenRect())) return describe(node);
    std::vector<engine::Button*> buttons;
    node.GetComponentsInChildren(buttons);
    for (auto* b : buttons) {
        engine::Node& n = b->GetNode();
        // Hidden or disabled buttons cannot be used, so where they lie does not matter.
        if (!engine::IsVisible(n) || !b->IsInteractable()) continue;
        bool inList = false;
        // The climb goes past the checked node up to the root, so a button also counts as listed
        // when the list encloses the node itself.
        for (engine::Node* p = n.Parent(); p && !inList; p = p->Parent())
            inList = p->GetComponent<engine::ScrollRect>() != nullptr;
        if (!inList && off(n.ScreenRect())) return describe(n);
    }
    return "";
}

}  // namespace

using engine::InputEvent;
using engine::Vec2;

std::vector<ScriptLine> ParseScript(const std::string& source) {
    std::vector<ScriptLine> lines;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts raw lines, blank and comment ones too, so an error names the line as an editor
        // shows it.
        ++number;
        // With CRLF line ends the carriage return would otherwise become part of the text that
        // `type` sends.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // An overlong line becomes an entry with a problem instead of stopping the parse: the
        // commands before it still play, and the run fails when it gets there. Only its first 60
        // bytes are kept for the message.
        if (raw.size() > kMaxScriptLineBytes) {
            ScriptLine line{number, raw.substr(0, 60) + "...", {"?"}, {}, {}};
            line.problem = "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
            lines.push_back(std::move(line));
            continue;
        }
        std::string text = raw;
        // Comments start at '#' except inside `type` text, which is taken verbatim.
        size_t firstWord = text.find_first_not_of(" \t");
        if (firstWord == std::string::npos) continue;
        // The separator is part of the match, so a longer word that merely begins with "type"
        // still has its comments removed.
        bool isType = text.compare(firstWord, 5, "type ") == 0 || text.compare(firstWord, 5, "type\t") == 0;
        if (!isType) {
            size_t hash = text.find('#');
            if (hash != std::string::npos) text.erase(hash);
        }
        std::istringstream words(text);
        ScriptLine line{number, raw, {}, {}, {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (line.words.empty()) continue;
        // Only white space can precede the command, so the first match is the command itself. One
        // separator after it is skipped and the rest stays as written: with three spaces after
        // `type`, the text starts with two.
        size_t cmdEnd = text.find(line.words[0]) + line.words[0].size();
        if (cmdEnd < text.size()) line.rest = text.substr(cmdEnd + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// quit_ is not reset here, unlike failedLine_, so a runner that has met `quit` plays nothing more.
bool ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
    failedLine_ = 0;
    for (const auto& line : lines) {
        // A quit, whether from the script or the host, counts as success and leaves the remaining
        // lines unplayed.
        if (quit_ || host_.QuitRequested()) return true;
        if (!Execute(line)) {
            error_ = "script line " + std::to_string(line.number) + ": " + line.text + " -> " + error_;
            failedLine_ = line.number;
            return false;
        }
    }
    return true;
}

void ScriptRunner::Frames(int n) {
    // The host is asked before each frame, so a long wait stops early once the game wants to end.
    for (int i = 0; i < n && !host_.QuitRequested(); ++i) host_.StepFrame();
}

// A part of a frame is rounded up: at 60 fps, 0.51 s comes to 30.6 and so steps 31 frames.
void ScriptRunner::Wait(float seconds) {
    // A small epsilon keeps "wait 1" at 60 fps to exactly 60 frames.
    int n = int(std::ceil(seconds / host_.FrameSeconds() - 1e-4));
    Frames(std::max(n, 0));
}

namespace {
// Words from `first` on, joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words, size_t first) {
    // The split has already lost the original spacing, so several spaces in a row inside a node
    // name come back as one.
    std::string joined;
    for (size_t i = first; i < words.size(); ++i) joined += (i > first ? " " : "") + words[i];
    return joined;
}
}  // namespace

// The whole string must be one finite number. stof stops at the first character it cannot use, so
// comparing `used` turns down "12px"; the finite check turns down "inf" and "nan", which stof
// accepts. Text with no number, or one too large for a float, makes it throw.
static bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

static bool InCanvasRange(float v) { return std::abs(v) <= kMaxCanvasCoordinate; }

// Each axis is scaled on its own: on a 540 x 960 screen the canvas point (540, 480) becomes (270,
// 240).
Vec2 ScriptRunner::CanvasToScreen(float x, float y) {
    Vec2 screen = host_.GetWorld().ScreenSize();
    return {x * screen.x / 1080.f, y * screen.y / 1920.f};
}

// Numbers are tried first, so exactly two numeric words are a point and not a path. On failure
// error_ is set and `out` is not to be used.
bool ScriptRunner::PointOf(const std::vector<std::string>& args, size_t first, Vec2& out) {
    float x = 0, y = 0;
    if (args.size() == first + 2 && ParseFloat(args[first], x) && ParseFloat(args[first + 1], y)) {
        if (!InCanvasRange(x) || !InCanvasRange(y)) {
            error_ = "point out of range (|X|, |Y| at most " + std::to_string(int(kMaxCanvasCoordinate)) + ")";
            return false;
        }
        out = CanvasToScreen(x, y);
        return true;
    }
    // Not two numbers: a path, which may be made of several words.
    if (args.size() <= first) {
        error_ = "expected a node path or X Y";
        return false;
    }
    // Node names may hold spaces ("Scroll View"): the rest of the line is the path.
    const std::string path = JoinWords(args, first);
    // Scripts may tap before the first frame has laid the canvases out.
    host_.GetWorld().LayoutNow();
    engine::Node* node = host_.GetWorld().Find(path);
    if (!node) {
        error_ = "no node at " + path;
        return false;
    }
    out = node->ScreenRect().Center();
    // The press goes through the raycast like a finger's; say so when something else gets it.
    engine::Node* hit = host_.GetWorld().events().RaycastTop(out);
    // A hit on a descendant counts as the node's own, such as a label on top of a button. Anything
    // else is only logged, and the command goes ahead at that point.
    if (hit != node && !(hit && hit->IsChildOf(node)))
        spdlog::warn("tap {}: the point ({:.0f}, {:.0f}) lands on {}", path, out.x, out.y,
                     hit ? hit->Path() : std::string("nothing"));
    return true;
}

void ScriptRunner::Press(Vec2 p) { host_.GetWorld().PushInput({InputEvent::Kind::PointerDown, p, {}, {}}); }
void ScriptRunner::Move(Vec2 p) { host_.GetWorld().PushInput({InputEvent::Kind::PointerMove, p, {}, {}}); }
void ScriptRunner::Release(Vec2 p) { host_.GetWorld().PushInput({InputEvent::Kind::PointerUp, p, {}, {}}); }

bool ScriptRunner::Execute(const ScriptLine& line) {
    // Has to come before the words are looked at: an overlong line carries just a placeholder
    // word. Other lines have at least one word, since ParseScript drops those without, so w[0]
    // below exists.
    if (!line.problem.empty()) {
        error_ = line.problem;
        return false;
    }
    const auto& w = line.words;
    const std::string& cmd = w[0];
    engine::World& world = host_.GetWorld();

    if (cmd == "wait" || cmd == "frames") {
        float v = 0;
        if (w.size() != 2 || !ParseFloat(w[1], v) || v < 0) {
            error_ = "expected one non-negative number";
            return false;
        }
        // The bound is tested while the value is still a float, because converting one too large
        // for an int is undefined.
        if (cmd == "wait" ? v > kMaxWaitSeconds : v > float(kMaxFrames)) {
            error_ = cmd == "wait" ? "at most " + std::to_string(int(kMaxWaitSeconds)) + " seconds"
                                   : "at most " + std::to_string(kMaxFrames) + " frames";
            return false;
        }
        // `frames` drops a fraction, so 2.7 steps two frames, while `wait` rounds up.
        if (cmd == "wait") Wait(v); else Frames(int(v));
        return true;
    }
    if (cmd == "wait-for") {
        // Waits for a state rather than a time: screens take longer on a slow machine or
        // with more saves to read.
        float v = 0;
        if (w.size() < 3 || !ParseFloat(w[1], v) || v < 0 || v > kMaxWaitSeconds) {
            error_ = "expected S PATH (S at most " + std::to_string(int(kMaxWaitSeconds)) + " seconds)";
            return false;
        }
        const std::string path = JoinWords(w, 2);
        const int limit = int(std::ceil(v / host_.FrameSeconds() - 1e-4));
        // Looks before the first step and again after the last. A limit of 0 still checks once,
        // and a limit of 30 steps at most 30 frames with 31 looks.
        for (int i = 0;; ++i) {
            world.LayoutNow();
            if (engine::Node* node = world.Find(path); node && engine::IsVisible(*node)) return true;
            if (i >= limit || host_.QuitRequested()) break;
            host_.StepFrame();
        }
        error_ = "not visible after " + w[1] + " s";
        return false;
    }
    if (cmd == "tap") {
        Vec2 p;
        if (!PointOf(w, 1, p)) return false;
        // Press and release go into separate frames, so the game sees the pointer held down before
        // it is let go.
        Press(p);
        Frames(1);
        Release(p);
        Frames(1);
        return true;
    }
    if (cmd == "hover") {
        // A mouse resting over a point or node, no button held; "hover none" takes it away.
        if (w.size() == 2 && w[1] == "none") {
            world.PushInput({InputEvent::Kind::PointerLeave, {}, {}, {}});
            Frames(1);
            return true;
        }
        Vec2 p;
        if (!PointOf(w, 1, p)) return false;
        Move(p);
        Frames(1);
        return true;
    }
    if (cmd == "drag") {
        // The fifth entry is the duration in seconds; it stays at 0.3 when the script gives only
        // the two points.
        float v[5] = {0, 0, 0, 0, 0.3f};
        if (w.size() != 5 && w.size() != 6) {
            error_ = "expected X1 Y1 X2 Y2 [S]";
            return false;
        }
        for (size_t i = 1; i < w.size(); ++i)
            if (!ParseFloat(w[i], v[i - 1])) {
                error_ = "'" + w[i] + "' is not a number";
                return false;
            }
        if (!std::all_of(v, v + 4, InCanvasRange) || v[4] < 0 || v[4] > kMaxWaitSeconds) {
            error_ = "point or duration out of range";
            return false;
        }
        Vec2 a = CanvasToScreen(v[0], v[1]), b = CanvasToScreen(v[2], v[3]);
        // At least two moves, however short the drag: with 0 s the pointer goes to the midpoint
        // and then to the end.
        int steps = std::max(2, int(std::ceil(v[4] / host_.FrameSeconds())));
        Press(a);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Starts at i = 1 because the press already sits at t = 0, and reaches t = 1 on the
            // last step, so the pointer arrives at the end point a frame before it is released
            // there.
            float t = float(i) / steps;
            Move(a + (b - a) * t);
            Frames(1);
        }
        Release(b);
        Frames(1);
        return true;
    }
    if (cmd == "type") {
        // The limit counts bytes, so in UTF-8 a letter outside ASCII uses up two or more.
        if (line.rest.size() > kMaxTypeBytes) {
            error_ = "at most " + std::to_string(kMaxTypeBytes) + " bytes of text";
            return false;
        }
        // Sends the untouched rest of the line, not the split words, which would lose the spacing.
        world.PushInput({InputEvent::Kind::Text, {}, {}, line.rest});
        Frames(1);
        return true;
    }
    if (cmd == "key") {
        auto chord = w.size() == 2 ? engine::ParseKeyChord(w[1]) : std::nullopt;
        if (!chord) {
            error_ = "expected one key, e.g. Return, Escape, Tab, shift+Tab, Left, Space, ctrl+z";
            return false;
        }
        // What is sent is the parsed chord's own text, not the word as the script spelled it.
        world.PushInput({InputEvent::Kind::Key, {}, {}, chord->Text()});
        Frames(1);
        return true;
    }
    if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) {
            error_ = "expected lost or gained";
            return false;
        }
        world.SetFocus(w[1] == "gained");
        Frames(1);
        return true;
    }
    if (cmd == "ads") {
        if (w.size() != 2 || (w[1] != "fill" && w[1] != "nofill" && w[1] != "close-early")) {
            error_ = "expected fill, nofill or close-early";
            return false;
        }
        host_.SetAdsMode(w[1]);
        return true;
    }
    if (cmd == "shot") {
        if (w.size() != 2) {
            error_ = "expected a file name";
            return false;
        }
        std::string err;
        if (!host_.Shot(w[1], err)) {
            error_ = err;
            return false;
        }
        spdlog::info("shot: {}", w[1]);
        return true;
    }
    if (cmd == "dump") {
        if (w.size() != 2) {
            error_ = "expected a file name";
            return false;
        }
        // A relative name is taken from the current directory, which the built-in tour sets to its
        // folder of shots.
        std::ofstream out(w[1]);
        out << engine::DumpScene(world).dump(1) << "\n";
        // A failed open leaves the stream in a failed state too, so this one test after the write
        // covers both.
        if (!out) {
            error_ = "cannot write " + w[1];
            return false;
        }
        return true;
    }
    if (cmd == "expect" || cmd == "expect-not") {
        if (w.size() < 2) {
            error_ = "expected a node path";
            return false;
        }
        // Judges the scene as it stands and steps no frames; `wait-for` is the command that gives
        // a screen time to appear.
        engine::Node* node = world.Find(JoinWords(w, 1));
        bool visible = node && engine::IsVisible(*node);
        if (cmd == "expect" && !visible) {
            error_ = node ? "node is not visible" : "no such node";
            return false;
        }
        // A missing node passes here just as a hidden one does.
        if (cmd == "expect-not" && visible) {
            error_ = "node is visible";
            return false;
        }
        return true;
    }
    if (cmd == "window") {
        int width = 0, height = 0;
        char x = 0;
        // A wrong number of words gives an empty stream, so the read below fails and one message
        // serves both mistakes.
        std::istringstream in(w.size() == 2 ? w[1] : "");
        if (!(in >> width >> x >> height) || (x != 'x' && x != 'X') || width < 64 || height < 64 ||
            width > 8192 || height > 8192) {
            error_ = "expected WxH, e.g. 1920x1080";
            return false;
        }
        // The host writes its reason straight into error_, so there is nothing to copy on failure.
        if (!host_.Resize(width, height, error_)) return false;
        // Lets the game run one frame at the new size before the next command measures anything.
        Frames(1);
        return true;
    }
    if (cmd == "expect-focus") {
        if (w.size() != 2) {
            error_ = "expected a node path";
            return false;
        }
        engine::Component* c = world.events().navigation().Current();
        engine::Node* node = world.Find(w[1]);
        // The focus must be on this very node; one held by a child of it does not count.
        if (!node || !c || c->node() != node) {
            error_ = "the keyboard focus is on " + (c && c->node() ? c->GetNode().Path() : std::string("nothing"));
            return false;
        }
        return true;
    }
    if (cmd == "expect-inside") {
        if (w.size() != 2) {
            error_ = "expected a node path";
            return false;
        }
        engine::Node* node = world.Find(w[1]);
        // Hidden nodes are refused first, so the check cannot pass on the rect of something the
        // player does not see.
        if (!node || !engine::IsVisible(*node)) {
            error_ = node ? "node is not visible" : "no such node";
            return false;
        }
        std::string outside = OutsideScreen(world, *node);
        if (!outside.empty()) {
            error_ = "outside the screen: " + outside;
            return false;
        }
        return true;
    }
    if (cmd == "quit") {
        // Only sets the flag; Run looks at it before the next line and stops there.
        quit_ = true;
        return true;
    }
    // Each branch above returns, so this point is reached only by a word that none of them knows.
    error_ = "unknown command '" + cmd + "'";
    return false;
}

}  // namespace app
