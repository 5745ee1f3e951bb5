#pragma once
// The typed preference store: a key holds one 32-bit integer, 32-bit float or text, kept
// in an SQLite database in the private data dir. A change is seen by every later read at
// once; the changes of a frame go to the file in one transaction at the frame's end
// (engine::FrameEnd), synced to the disk at focus loss, at the end and whenever Commit
// is asked to last (an unlock paid by a video, before a save file is written). On top:
// bools (1/0), comma lists and big integers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SingleTon.h"
#include "engine/base/FrameEnd.h"

struct sqlite3;

// A stored value that cannot be read as asked.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What became of the store file at the last Open.
enum class PrefsState {
    Memory,      // no file open: nothing survives the run
    Ok,          // the file opened and passed its check
    SetAside,    // the file was unreadable: renamed aside, a fresh store started
    ReadOnly,    // the file can be read but not written (read-only data dir)
    Unwritable,  // no store could be made in the data dir (disk full, no permission)
    Locked,      // another process holds the file: changes wait and are merged into it once
                 // it can be opened (tried again about once a second)
};

class LocalPrefs : public SingleTon<LocalPrefs> {
public:
    // Database file name inside the data dir.
    static constexpr const char* kFileName = "prefs.sqlite3";

    // A store in memory only, until Open() is called (the first write logs that nothing
    // survives the run).
    LocalPrefs();
    // Opens (creating when missing) the store in `dataDir`.
    explicit LocalPrefs(const std::string& dataDir);
    ~LocalPrefs();
    LocalPrefs(const LocalPrefs&) = delete;
    LocalPrefs& operator=(const LocalPrefs&) = delete;

    // Switches to the store in `dataDir`; false (logged, in-memory store kept) on failure.
    // An unreadable file is renamed aside (never deleted) and a fresh store started.
    bool Open(const std::string& dataDir);
    // What the last Open found; the start-up tells the player about anything but Ok.
    PrefsState State() const { return state_; }
    // Where the unreadable store went (State() == SetAside).
    const std::string& SetAsidePath() const { return setAsidePath_; }
    // Changed keys not yet in the file: waiting for the frame's end, or refused by the store.
    size_t PendingWrites() const { return pending_.size(); }
    // Writes the waiting changes in one transaction; with `lasting`, synced to the disk (also
    // what earlier frames wrote). False (logged, the changes wait, Failed() is set) when the
    // store refused them.
    bool Commit(bool lasting = false);
    // Tries refused changes again (called about once a second by the main loop; the frame
    // end does not retry while the store refuses, as every try may wait kBusyMillis).
    void RetryPending();
    // The last commit was refused and the changes still wait.
    bool Failed() const { return failed_; }
    // True once for every run of refused commits, so the player is told once, not per frame.
    bool TakeFailureNotice();
    // Changes made (each was a transaction of its own before frames were collected) and
    // transactions committed since the store was made; for the benchmarks.
    uint64_t Changes() const { return changes_; }
    uint64_t Commits() const { return commits_; }
    // Of those, the ones synced to the disk (asked to last).
    uint64_t SyncedCommits() const { return syncedCommits_; }
    // Milliseconds a write waits for a store another process holds: short, as the main
    // loop must not freeze; a refused write waits in PendingWrites().
    static constexpr int kBusyMillis = 40;

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Stores the decimal text of `value`.
    void SetBigInt(const std::string& key, int64_t value);
    // Stores 1 or 0.
    void SetBool(const std::string& key, bool state);

    // The stored integer; a missing key gets `defaultValue` written and returned.
    int32_t GetInt(const std::string& key, int32_t defaultValue);
    // The stored float; a missing key gets `defaultValue` written and returned.
    float GetFloat(const std::string& key, float defaultValue);
    // The stored text; a missing key gets `defaultValue` written and returned.
    std::string GetString(const std::string& key, const std::string& defaultValue);
    // The stored big integer; a missing key gets the text of `defaultValue` written.
    int64_t GetBigInt(const std::string& key, int64_t defaultValue);
    // True when the stored integer is 1; a missing key yields `state` and writes nothing.
    bool GetBool(const std::string& key, bool state);

    // The comma list under `key` (empty when missing); a piece that is not an integer is
    // skipped with a log line naming the key and the piece.
    std::vector<int32_t> GetIntList(const std::string& key);
    // Appends `addValue` to the comma list under `key`. A key holding a number is a damaged
    // list: its value moves to `key` + ".damaged" (then ".damaged-2" …) and the list starts
    // with `addValue`.
    void SetList(const std::string& key, int32_t addValue);
    static constexpr const char* kDamagedSuffix = ".damaged";
    static constexpr int kMaxDamaged = 8;

    // True when `key` holds a value.
    bool HasKey(const std::string& key);
    // Removes `key`.
    void Delete(const std::string& key);

private:
    struct Value {
        // Append: pieces for a comma list whose stored text could not be read (a locked
        // store); the commit adds them to whatever the file holds.
        enum class Kind { Int, Float, Text, Deleted, Append } kind;
        int64_t i = 0;
        double f = 0;
        std::string s;
        static Value Int(int64_t v) { return {Kind::Int, v, 0, {}}; }
        static Value Float(double v) { return {Kind::Float, 0, v, {}}; }
        static Value Text(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
        static Value Deleted() { return {Kind::Deleted, 0, 0, {}}; }
    };
    std::optional<Value> Read(const std::string& key);
    // Records a change for the next commit.
    void Write(const std::string& key, Value value);
    // The waiting changes in one transaction; the SQLite result code.
    int TryCommit(bool lasting);
    // One change inside the open transaction; false when SQLite refused it.
    bool Put(const std::string& key, const Value& value);
    // Runs at every frame end, focus loss and world end.
    void OnFrameEnd(engine::FlushKind kind);
    // Opens `path`: 0 on success, else the SQLite code of the failing step.
    int OpenFile(const std::string& path, bool readOnly);
    // Every key and value of the open store (what a store that cannot be written still holds).
    std::vector<std::pair<std::string, Value>> AllValues();
    // Tries the locked store's file again; true once it is open (the waiting changes then go in).
    bool ReopenLocked();
    // Renames a damaged store (and its journal files) aside; false when it could not go.
    bool SetAside(const std::string& path);
    void OpenMemory();
    void Close();
    // Logs a failed SQLite step with what we were doing.
    void LogError(const char* what, const std::string& key) const;

    sqlite3* db_ = nullptr;
    bool persistent_ = false;    // a file store is open
    bool warnedMemory_ = false;  // the in-memory warning was written
    bool readFailed_ = false;    // the last Read failed (not merely found nothing)
    PrefsState state_ = PrefsState::Memory;
    std::string setAsidePath_;
    std::string lockedPath_;  // the file to open once its lock is gone (State() == Locked)
    std::vector<std::pair<std::string, Value>> pending_;  // changed keys, newest value each
    bool failed_ = false;       // the last commit was refused
    bool noticeTaken_ = false;  // the player was told of this run of refusals
    bool unsynced_ = false;     // committed since the last sync to the disk
    uint64_t changes_ = 0;
    uint64_t commits_ = 0;
    uint64_t syncedCommits_ = 0;
    engine::FrameEnd::Id frameEnd_ = 0;
};
