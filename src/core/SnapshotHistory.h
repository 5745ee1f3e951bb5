#pragma once
// Undo and redo over whole snapshots of a screen's state. A step is everything that changes
// between two boundaries (a press, an undo, a redo): a drag, a click whose effect lands a
// frame later or a random outfit built over two frames each come out as one step, without
// the code that makes the change knowing about the history.
#include <cctype>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// Bytes a snapshot holds (its texts), for the history's memory bound. States that can grow
// (a room's bubble texts come from a save that may hold megabytes) give an overload found
// by argument lookup; others count nothing.
template <class State>
std::size_t SnapshotBytes(const State&) {
    return 0;
}

template <class State>
class SnapshotHistory {
public:
    // Steps kept; the oldest goes first.
    static constexpr std::size_t kDepth = 200;
    // Bytes the kept steps may hold together; past it the oldest go (one step always stays).
    static constexpr std::size_t kMaxBytes = 64u << 20;

    // Starts over from `now`, with nothing to undo or redo.
    void Reset(const State& now) {
        base_ = now;
        armed_ = true;
        undo_.clear();
        redo_.clear();
    }
    // True once Reset ran: before that, changes are the screen's own opening.
    bool Armed() const { return armed_; }

    // A boundary: a change since the last one becomes an undo step and drops the redo steps.
    void Mark(const State& now) {
        if (!armed_ || now == base_) return;
        undo_.push_back(std::move(base_));
        redo_.clear();
        base_ = now;
        Trim();
    }
    bool CanUndo(const State& now) const { return armed_ && (!undo_.empty() || !(now == base_)); }
    bool CanRedo(const State& now) const { return armed_ && now == base_ && !redo_.empty(); }

    // The state to restore for an undo (the caller restores it), or nothing.
    std::optional<State> Undo(const State& now) {
        Mark(now);
        if (!armed_ || undo_.empty()) return std::nullopt;
        State target = std::move(undo_.back());
        undo_.pop_back();
        redo_.push_back(now);
        base_ = target;
        return target;
    }
    // The state to restore for a redo, or nothing.
    std::optional<State> Redo(const State& now) {
        Mark(now);
        if (!armed_ || redo_.empty()) return std::nullopt;
        State target = std::move(redo_.back());
        redo_.pop_back();
        undo_.push_back(now);
        base_ = target;
        return target;
    }

    std::size_t UndoSteps() const { return undo_.size(); }
    std::size_t RedoSteps() const { return redo_.size(); }

private:
    void Trim() {
        std::size_t bytes = 0;
        for (const State& s : undo_) bytes += SnapshotBytes(s);
        for (const State& s : redo_) bytes += SnapshotBytes(s);
        while (undo_.size() > 1 && (undo_.size() > kDepth || bytes > kMaxBytes)) {
            bytes -= SnapshotBytes(undo_.front());
            undo_.pop_front();
        }
    }

    std::deque<State> undo_;
    std::vector<State> redo_;
    State base_{};
    bool armed_ = false;
};

namespace undokeys {
// The key name in lower case ("Ctrl+Z" and "ctrl+z" are the same key).
inline std::string Lower(std::string key) {
    for (auto& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
// Ctrl+Z.
inline bool IsUndo(const std::string& key) { return Lower(key) == "ctrl+z"; }
// Ctrl+Shift+Z or Ctrl+Y.
inline bool IsRedo(const std::string& key) {
    const auto k = Lower(key);
    return k == "ctrl+shift+z" || k == "shift+ctrl+z" || k == "ctrl+y";
}
}  // namespace undokeys
