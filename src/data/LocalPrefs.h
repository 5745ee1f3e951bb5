#pragma once
// The typed preference store: a key holds one 32-bit integer, 32-bit float or text, kept
// in an SQLite database in the private data dir. Every write is its own transaction and
// is on disk when the call returns. On top: bools (1/0), comma lists and big integers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SingleTon.h"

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
    // Writes a locked store refused, still waiting to be written.
    size_t PendingWrites() const { return pending_.size(); }
    // Tries the waiting writes again (called about once a second by the main loop).
    void RetryPending();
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
    // Appends `addValue` to the comma list under `key`.
    void SetList(const std::string& key, int32_t addValue);

    // True when `key` holds a value.
    bool HasKey(const std::string& key);
    // Removes `key`.
    void Delete(const std::string& key);

private:
    struct Value {
        enum class Kind { Int, Float, Text } kind;
        int64_t i = 0;
        double f = 0;
        std::string s;
        static Value Int(int64_t v) { return {Kind::Int, v, 0, {}}; }
        static Value Float(double v) { return {Kind::Float, 0, v, {}}; }
        static Value Text(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
    };
    std::optional<Value> Read(const std::string& key);
    void Write(const std::string& key, const Value& value);
    // One write transaction; the SQLite result code.
    int TryWrite(const std::string& key, const Value& value);
    // Opens `path`: 0 on success, else the SQLite code of the failing step.
    int OpenFile(const std::string& path, bool readOnly);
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
    std::vector<std::pair<std::string, Value>> pending_;  // refused writes, oldest first
};
