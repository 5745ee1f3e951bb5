#include "data/LocalPrefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <spdlog/spdlog.h>

#include "data/AtomicFile.h"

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

// The file and its folder may be written by us (the folder holds the journal files).
bool Writable(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    return access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool ParseInt64(std::string_view text, int64_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// Start-up opens the file right after creating the singleton, so the in-memory warning
// waits for the first write that would really be lost.
LocalPrefs::LocalPrefs() {
    OpenMemory();
    frameEnd_ = engine::FrameEnd::Add([this](engine::FlushKind kind) { OnFrameEnd(kind); });
}

LocalPrefs::LocalPrefs(const std::string& dataDir) {
    if (!Open(dataDir)) OpenMemory();
    frameEnd_ = engine::FrameEnd::Add([this](engine::FlushKind kind) { OnFrameEnd(kind); });
}

LocalPrefs::~LocalPrefs() {
    engine::FrameEnd::Remove(frameEnd_);
    if (state_ == PrefsState::Locked && !pending_.empty() && !ReopenLocked())
        spdlog::error("LocalPrefs: {} is still locked at the end; {} change(s) of this run are not stored", lockedPath_,
                      pending_.size());
    Close();
}

void LocalPrefs::Close() {
    // Nothing changed goes with the connection: the store being left gets it first (a
    // locked store's changes wait for its file, not for the stand-in in memory).
    if (db_ && !pending_.empty() && state_ != PrefsState::Locked) Commit(true);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    unsynced_ = false;
}

void LocalPrefs::OnFrameEnd(engine::FlushKind kind) {
    if (kind == engine::FlushKind::Lasting) {
        Commit(true);
    } else if (!failed_ && !pending_.empty()) {
        Commit(false);
    }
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
        state_ = PrefsState::Unwritable;
        return false;
    }
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    setAsidePath_.clear();
    lockedPath_.clear();
    int rc = OpenFile(path, false);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Another process holds it: play on, keep every change, and merge them in once it lets go.
        OpenMemory();
        warnedMemory_ = true;
        state_ = PrefsState::Locked;
        lockedPath_ = path;
        failed_ = true;
        spdlog::warn("LocalPrefs: {} is locked by another process; changes wait and will be merged into it", path);
        return true;
    }
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN) {
        // Not a store we can use (random bytes, cut short, a folder in its place): keep it
        // for whoever wants to look, and start afresh so that progress is stored again.
        bool isFile = std::filesystem::is_regular_file(path, ec);
        if (rc == SQLITE_CANTOPEN && isFile) {
            // A file we may not write to: a read-only data dir. Play with what is there.
            if (OpenFile(path, true) == SQLITE_OK) {
                state_ = PrefsState::ReadOnly;
                spdlog::warn("LocalPrefs: {} can only be read; progress of this run will not be stored", path);
                return true;
            }
        }
        if (std::filesystem::exists(path, ec) && SetAside(path)) rc = OpenFile(path, false);
    } else if (rc == SQLITE_READONLY) {
        if (OpenFile(path, true) == SQLITE_OK) {
            if (!Writable(path)) {
                state_ = PrefsState::ReadOnly;
                spdlog::warn("LocalPrefs: {} can only be read; progress of this run will not be stored", path);
                return true;
            }
            // The folder and the file may be written, yet SQLite refuses: its header is damaged
            // (a flipped version byte). Its values still read: they go into a fresh store.
            auto values = AllValues();
            Close();
            if (SetAside(path) && OpenFile(path, false) == SQLITE_OK) {
                // Behind any change made before the store opened, which is newer.
                std::vector<std::pair<std::string, Value>> carried;
                for (auto& entry : values) {  // not a structured binding: clang 14 cannot capture one
                    const std::string& key = entry.first;
                    auto newer = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == key; });
                    if (newer == pending_.end()) carried.emplace_back(std::move(entry.first), std::move(entry.second));
                }
                pending_.insert(pending_.begin(), std::make_move_iterator(carried.begin()), std::make_move_iterator(carried.end()));
                state_ = PrefsState::SetAside;
                if (!Commit(true)) spdlog::error("LocalPrefs: the values of {} wait for the fresh store", setAsidePath_);
                else spdlog::info("LocalPrefs: {} value(s) of {} carried into the fresh store", values.size(), setAsidePath_);
                return true;
            }
            rc = SQLITE_CANTOPEN;
        }
    }
    if (rc != SQLITE_OK) {
        OpenMemory();
        state_ = PrefsState::Unwritable;
        spdlog::error("LocalPrefs: no store in {}; progress of this run will not be stored", dataDir);
        return false;
    }
    state_ = setAsidePath_.empty() ? PrefsState::Ok : PrefsState::SetAside;
    return true;
}

bool LocalPrefs::SetAside(const std::string& path) {
    std::string aside = SetFileAside(path, ".damaged-");
    if (aside.empty()) {
        spdlog::error("LocalPrefs: {} is unreadable and cannot be moved aside: {}", path, std::strerror(errno));
        return false;
    }
    // The journal files belong to the damaged store, not to the fresh one.
    std::error_code ec;
    for (const char* side : {"-wal", "-shm"}) {
        if (std::filesystem::exists(path + side, ec)) std::filesystem::rename(path + side, aside + side, ec);
    }
    setAsidePath_ = aside;
    spdlog::error("LocalPrefs: {} was unreadable; kept as {}, starting a fresh store", path, aside);
    return true;
}

int LocalPrefs::OpenFile(const std::string& path, bool readOnly) {
    sqlite3* db = nullptr;
    // A read-only data dir cannot hold the journal's side files: read the file as it is.
    const std::string name = readOnly ? "file:" + path + "?immutable=1" : path;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        spdlog::error("LocalPrefs: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    sqlite3_busy_timeout(db, kBusyMillis);
    auto step = [&](const char* sql) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    };
    // The whole file is checked once, indexes against their rows too (quick_check passes a
    // table whose index disagrees): a damaged page found later would cost a write. A store of
    // the game's size takes about a millisecond (bench/).
    bool ok = true;
    std::string check;
    {
        Statement st(db, "PRAGMA integrity_check(1)");
        if (!st) {
            rc = sqlite3_errcode(db);
            ok = false;
        } else {
            int r = sqlite3_step(st.stmt);
            if (r == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
                check = text ? text : "";
                if (check != "ok") {
                    rc = SQLITE_CORRUPT;
                    ok = false;
                }
            } else {
                rc = r;
                ok = false;
            }
        }
    }
    // WAL with synchronous=NORMAL: a frame's commit survives a crash of the app without
    // waiting for the disk; commits asked to last switch to FULL for their transaction, which
    // syncs the log with every earlier commit in it (power loss).
    // No declared column type, so each value keeps the kind it was stored with.
    // A writable file SQLite will only read (its header names a newer format) refuses every commit.
    if (ok && !readOnly && sqlite3_db_readonly(db, "main") == 1) {
        rc = SQLITE_READONLY;
        ok = false;
    }
    if (ok && !readOnly)
        ok = step("PRAGMA journal_mode=WAL") && step("PRAGMA synchronous=NORMAL") &&
             step("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    if (ok && readOnly) {
        Statement st(db, "SELECT 1 FROM prefs LIMIT 1");
        ok = static_cast<bool>(st);
        if (!ok) rc = sqlite3_errcode(db);
    }
    if (!ok && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
        spdlog::debug("LocalPrefs: {} is locked", path);  // said by the caller, once
        sqlite3_close(db);
        return rc;
    }
    if (!ok) {
        // The check's own words when it found damage, else SQLite's for the failing step.
        spdlog::error("LocalPrefs: cannot prepare {}: {}{}", path, check.empty() || check == "ok" ? sqlite3_errmsg(db) : check,
                      readOnly ? " (read-only)" : "");
        sqlite3_close(db);
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    Close();
    db_ = db;
    persistent_ = !readOnly;
    return SQLITE_OK;
}

std::vector<std::pair<std::string, LocalPrefs::Value>> LocalPrefs::AllValues() {
    std::vector<std::pair<std::string, Value>> out;
    Statement st(db_, "SELECT key, value FROM prefs");
    if (!st) return out;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
        std::string key = k ? k : "";
        switch (sqlite3_column_type(st.stmt, 1)) {
            case SQLITE_INTEGER: out.emplace_back(key, Value::Int(sqlite3_column_int64(st.stmt, 1))); break;
            case SQLITE_FLOAT: out.emplace_back(key, Value::Float(sqlite3_column_double(st.stmt, 1))); break;
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1));
                out.emplace_back(key, Value::Text(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st.stmt, 1)))));
            }
        }
    }
    return out;
}

bool LocalPrefs::ReopenLocked() {
    // The waiting changes belong to the file, not to the stand-in being closed.
    auto waiting = std::move(pending_);
    pending_.clear();
    const int rc = OpenFile(lockedPath_, false);
    pending_ = std::move(waiting);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return false;
    if (rc != SQLITE_OK) {
        spdlog::error("LocalPrefs: {} could not be opened once its lock went; changes stay in memory", lockedPath_);
        return false;
    }
    spdlog::info("LocalPrefs: {} is free again; {} waiting change(s) go into it", lockedPath_, pending_.size());
    state_ = PrefsState::Ok;
    lockedPath_.clear();
    return true;
}

void LocalPrefs::LogError(const char* what, const std::string& key) const {
    spdlog::error("LocalPrefs: {} '{}' failed: {}", what, key, sqlite3_errmsg(db_));
}

std::optional<LocalPrefs::Value> LocalPrefs::Read(const std::string& key) {
    readFailed_ = false;
    // A value still waiting for the store is the current one.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->first == key) {
            if (it->second.kind == Value::Kind::Deleted) return std::nullopt;
            if (it->second.kind == Value::Kind::Append) return Value::Text(it->second.s);  // what is known of the list
            return it->second;
        }
    if (state_ == PrefsState::Locked) {
        // Not known until the file opens: no default may be written over it.
        readFailed_ = true;
        return std::nullopt;
    }
    Statement st(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (!st) {
        readFailed_ = true;
        LogError("read", key);
        return std::nullopt;
    }
    sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            readFailed_ = true;
            LogError("read", key);
        }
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

void LocalPrefs::Write(const std::string& key, Value value) {
    if (state_ == PrefsState::ReadOnly) return;  // said once at Open
    if (!persistent_ && !warnedMemory_) {
        warnedMemory_ = true;
        spdlog::warn("LocalPrefs: no data dir open, preferences live in memory for this run");
    }
    ++changes_;
    // One entry a key, with its newest value: a frame that changes a key ten times writes it once.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->first == key) {
            pending_.erase(it);
            break;
        }
    pending_.emplace_back(key, std::move(value));
}

bool LocalPrefs::Commit(bool lasting) {
    if (state_ == PrefsState::Locked && !ReopenLocked()) {
        failed_ = true;
        return false;
    }
    if (!db_) return pending_.empty();
    if (pending_.empty()) {
        if (!lasting || !unsynced_ || !persistent_) return true;
        // Earlier frames' commits are in the log but maybe not on the disk yet.
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
            unsynced_ = false;
        return true;
    }
    const int rc = TryCommit(lasting);
    if (rc == SQLITE_OK) {
        if (failed_) spdlog::info("LocalPrefs: {} waiting change(s) written", pending_.size());
        pending_.clear();
        failed_ = false;
        noticeTaken_ = false;
        ++commits_;
        syncedCommits_ += lasting && persistent_;
        unsynced_ = !lasting;
        return true;
    }
    if (!failed_)
        spdlog::warn("LocalPrefs: the store refused {} change(s) ({}); they will be written later", pending_.size(),
                     sqlite3_errstr(rc));
    failed_ = true;
    return false;
}

bool LocalPrefs::TakeFailureNotice() {
    if (!failed_ || noticeTaken_) return false;
    noticeTaken_ = true;
    return true;
}

bool LocalPrefs::Put(const std::string& key, const Value& value) {
    if (value.kind == Value::Kind::Deleted) {
        Statement st(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!st) return false;
        sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st.stmt) == SQLITE_DONE;
    }
    if (value.kind == Value::Kind::Append) {
        // Added to the list the file holds; a value of another kind is left alone, as SetList does.
        Statement st(db_,
                     "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                     "CASE WHEN typeof(value) <> 'text' THEN value WHEN value = '' THEN excluded.value "
                     "ELSE value || ',' || excluded.value END");
        if (!st) return false;
        sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.stmt, 2, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st.stmt) == SQLITE_DONE;
    }
    Statement st(db_,
                 "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!st) return false;
    sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    switch (value.kind) {
        case Value::Kind::Int: sqlite3_bind_int64(st.stmt, 2, value.i); break;
        case Value::Kind::Float: sqlite3_bind_double(st.stmt, 2, value.f); break;
        case Value::Kind::Text:
            sqlite3_bind_text(st.stmt, 2, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
            break;
        case Value::Kind::Deleted:
        case Value::Kind::Append: break;
    }
    return sqlite3_step(st.stmt) == SQLITE_DONE;
}

int LocalPrefs::TryCommit(bool lasting) {
    const bool sync = lasting && persistent_;
    if (sync) Exec(db_, "PRAGMA synchronous=FULL");
    auto failure = [this] {
        const int e = sqlite3_errcode(db_);
        return e == SQLITE_OK ? SQLITE_ERROR : e;
    };
    int rc = SQLITE_OK;
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        rc = failure();
        LogError("write", pending_.front().first);
    } else {
        for (const auto& [key, value] : pending_) {
            if (Put(key, value)) continue;
            rc = failure();
            LogError("write", key);
            break;
        }
        if (rc == SQLITE_OK && !Exec(db_, "COMMIT")) {
            rc = failure();
            LogError("write", pending_.front().first);
        }
        if (rc != SQLITE_OK) Exec(db_, "ROLLBACK");
    }
    if (sync) Exec(db_, "PRAGMA synchronous=NORMAL");
    return rc;
}

void LocalPrefs::RetryPending() { Commit(false); }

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
        // A read that failed (a locked store) says nothing about the key: write no default.
        if (!readFailed_) SetInt(key, defaultValue);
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
        // A read that failed (a locked store) says nothing about the key: write no default.
        if (!readFailed_) SetFloat(key, defaultValue);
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
        // A read that failed (a locked store) says nothing about the key: write no default.
        if (!readFailed_) SetString(key, defaultValue);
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
        // A read that failed (a locked store) says nothing about the key: write no default.
        if (!readFailed_) SetBigInt(key, defaultValue);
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
    if (v->kind != Value::Kind::Text) {
        spdlog::warn("LocalPrefs: '{}' does not hold a list; read as empty until the next change sets it aside", key);
        return list;
    }
    std::string_view text = v->s;
    if (text.empty()) return list;  // an emptied list, not a list holding one bad piece
    size_t start = 0;
    while (true) {
        size_t end = text.find(',', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        int64_t n = 0;
        // One bad piece must not cost the rest of the list (nor the screen reading it).
        if (ParseInt64(piece, n) && n >= INT32_MIN && n <= INT32_MAX) {
            list.push_back(static_cast<int32_t>(n));
        } else {
            spdlog::warn("LocalPrefs: '{}': piece '{}' is not an integer, skipped", key, std::string(piece));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return list;
}

void LocalPrefs::SetList(const std::string& key, int32_t addValue) {
    if (state_ == PrefsState::Locked) {
        // The stored list is not known yet: keep the new pieces to add to it.
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first == key; });
        if (it == pending_.end() || it->second.kind == Value::Kind::Append) {
            std::string pieces = it == pending_.end() ? std::string() : it->second.s + ",";
            Write(key, Value{Value::Kind::Append, 0, 0, pieces + std::to_string(addValue)});
            return;
        }
    }
    auto v = Read(key);
    if (v && v->kind != Value::Kind::Text) {
        // A damaged list: what it held is kept under a key of its own, never lost, and the
        // list starts anew so that what the player gets from now on is kept.
        std::string aside = key + kDamagedSuffix;
        for (int n = 2; HasKey(aside) && n <= kMaxDamaged; ++n) aside = key + kDamagedSuffix + "-" + std::to_string(n);
        if (HasKey(aside)) {
            spdlog::error("LocalPrefs: '{}' does not hold a list and {} damaged values are kept already; {} is not added",
                          key, kMaxDamaged, addValue);
            return;
        }
        Write(aside, *v);
        spdlog::warn("LocalPrefs: '{}' did not hold a list; its value is kept as '{}', the list starts anew", key, aside);
        SetString(key, std::to_string(addValue));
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
    if (state_ == PrefsState::ReadOnly) return;
    Write(key, Value::Deleted());
}
