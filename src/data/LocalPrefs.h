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

// A stored value that cannot be read as asked (a list piece that is not an integer).
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    bool Open(const std::string& dataDir);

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

    // The comma list under `key` (empty when missing); a bad piece raises PrefsError.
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
    bool OpenFile(const std::string& path);
    void OpenMemory();
    void Close();
    // Logs a failed SQLite step with what we were doing.
    void LogError(const char* what, const std::string& key) const;

    sqlite3* db_ = nullptr;
    bool persistent_ = false;    // a file store is open
    bool warnedMemory_ = false;  // the in-memory warning was written
};
