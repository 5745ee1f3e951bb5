#include "data/LocalPrefs.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include <spdlog/spdlog.h>

namespace {

// Finalises a statement when it goes out of scope.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool ParseInt64(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// Start-up opens the file right after creating the singleton, so the in-memory warning
// waits for the first write that would really be lost.
LocalPrefs::LocalPrefs() { OpenMemory(); }

LocalPrefs::LocalPrefs(const std::string& dataDir) {
    if (!Open(dataDir)) OpenMemory();
}

LocalPrefs::~LocalPrefs() { Close(); }

void LocalPrefs::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void LocalPrefs::OpenMemory() {
    Close();
    persistent_ = false;
    warnedMemory_ = false;
    sqlite3_open(":memory:", &db_);
    Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
}

bool LocalPrefs::Open(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        spdlog::error("LocalPrefs: cannot create {}: {}", dataDir, ec.message());
        return false;
    }
    return OpenFile((std::filesystem::path(dataDir) / kFileName).string());
}

bool LocalPrefs::OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        spdlog::error("LocalPrefs: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with synchronous=FULL: a committed write survives a crash or power loss.
    // No declared column type, so each value keeps the kind it was stored with.
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL") ||
        !Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")) {
        spdlog::error("LocalPrefs: cannot prepare {}: {}", path, sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    Close();
    db_ = db;
    persistent_ = true;
    return true;
}

void LocalPrefs::LogError(const char* what, const std::string& key) const {
    spdlog::error("LocalPrefs: {} '{}' failed: {}", what, key, sqlite3_errmsg(db_));
}

std::optional<LocalPrefs::Value> LocalPrefs::Read(const std::string& key) {
    Statement st(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (!st) {
        LogError("read", key);
        return std::nullopt;
    }
    sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) LogError("read", key);
        return std::nullopt;
    }
    Value v = Value::Text({});
    switch (sqlite3_column_type(st.stmt, 0)) {
        case SQLITE_INTEGER:
            v.kind = Value::Kind::Int;
            v.i = sqlite3_column_int64(st.stmt, 0);
            break;
        case SQLITE_FLOAT:
            v.kind = Value::Kind::Float;
            v.f = sqlite3_column_double(st.stmt, 0);
            break;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
            v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
        }
    }
    return v;
}

void LocalPrefs::Write(const std::string& key, const Value& value) {
    if (!persistent_ && !warnedMemory_) {
        warnedMemory_ = true;
        spdlog::warn("LocalPrefs: no data dir open, preferences live in memory for this run");
    }
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        LogError("write", key);
        return;
    }
    Statement st(db_,
                 "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    bool ok = static_cast<bool>(st);
    if (ok) {
        sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (value.kind) {
            case Value::Kind::Int: sqlite3_bind_int64(st.stmt, 2, value.i); break;
            case Value::Kind::Float: sqlite3_bind_double(st.stmt, 2, value.f); break;
            case Value::Kind::Text:
                sqlite3_bind_text(st.stmt, 2, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
                break;
        }
        ok = sqlite3_step(st.stmt) == SQLITE_DONE;
    }
    if (!ok || !Exec(db_, "COMMIT")) {
        LogError("write", key);
        Exec(db_, "ROLLBACK");
    }
}

void LocalPrefs::SetInt(const std::string& key, int32_t value) { Write(key, Value::Int(value)); }

void LocalPrefs::SetFloat(const std::string& key, float value) { Write(key, Value::Float(value)); }

void LocalPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, Value::Text(value));
}

void LocalPrefs::SetBigInt(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }

void LocalPrefs::SetBool(const std::string& key, bool state) { SetInt(key, state ? 1 : 0); }

int32_t LocalPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    auto v = Read(key);
    if (!v) {
        SetInt(key, defaultValue);
        return defaultValue;
    }
    if (v->kind != Value::Kind::Int) {
        // Never overwrite a value of another kind: it may belong to the native side.
        spdlog::warn("LocalPrefs: '{}' does not hold an integer", key);
        return defaultValue;
    }
    if (v->i < INT32_MIN || v->i > INT32_MAX) {
        // A 64-bit value cut to 32 bits would be a different number: read the default.
        spdlog::warn("LocalPrefs: '{}' holds {}, beyond a 32-bit integer", key, v->i);
        return defaultValue;
    }
    return static_cast<int32_t>(v->i);
}

float LocalPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = Read(key);
    if (!v) {
        SetFloat(key, defaultValue);
        return defaultValue;
    }
    if (v->kind == Value::Kind::Float) return static_cast<float>(v->f);
    if (v->kind == Value::Kind::Int) return static_cast<float>(v->i);
    spdlog::warn("LocalPrefs: '{}' does not hold a float", key);
    return defaultValue;
}

std::string LocalPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = Read(key);
    if (!v) {
        SetString(key, defaultValue);
        return defaultValue;
    }
    if (v->kind != Value::Kind::Text) {
        spdlog::warn("LocalPrefs: '{}' does not hold a text", key);
        return defaultValue;
    }
    return v->s;
}

int64_t LocalPrefs::GetBigInt(const std::string& key, int64_t defaultValue) {
    auto v = Read(key);
    if (!v) {
        SetBigInt(key, defaultValue);
        return defaultValue;
    }
    int64_t parsed = 0;
    if (v->kind == Value::Kind::Text && ParseInt64(v->s, parsed)) return parsed;
    spdlog::warn("LocalPrefs: '{}' does not hold a big integer", key);
    return defaultValue;
}

bool LocalPrefs::GetBool(const std::string& key, bool state) {
    auto v = Read(key);
    if (!v) return state;
    return v->kind == Value::Kind::Int && v->i == 1;
}

std::vector<int32_t> LocalPrefs::GetIntList(const std::string& key) {
    std::vector<int32_t> list;
    auto v = Read(key);
    if (!v) return list;
    if (v->kind != Value::Kind::Text) throw PrefsError("'" + key + "' does not hold a list");
    std::string_view text = v->s;
    if (text.empty()) return list;  // an emptied list, not a list holding one bad piece
    size_t start = 0;
    while (true) {
        size_t end = text.find(',', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        int64_t n = 0;
        if (!ParseInt64(piece, n) || n < INT32_MIN || n > INT32_MAX) {
            throw PrefsError("'" + key + "': '" + std::string(piece) + "' is not an integer");
        }
        list.push_back(static_cast<int32_t>(n));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return list;
}

void LocalPrefs::SetList(const std::string& key, int32_t addValue) {
    auto v = Read(key);
    if (v && v->kind != Value::Kind::Text) {
        // Never overwrite a value of another kind (it may belong to the native side).
        spdlog::error("LocalPrefs: '{}' does not hold a list; {} is not added", key, addValue);
        return;
    }
    if (v && !v->s.empty()) {
        SetString(key, v->s + "," + std::to_string(addValue));
    } else {
        SetString(key, std::to_string(addValue));
    }
}

bool LocalPrefs::HasKey(const std::string& key) { return Read(key).has_value(); }

void LocalPrefs::Delete(const std::string& key) {
    Statement st(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!st) {
        LogError("delete", key);
        return;
    }
    sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.stmt) != SQLITE_DONE) LogError("delete", key);
}
