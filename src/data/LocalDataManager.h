#pragma once
// Writes and reads save records as JSON files in the private data dir. Paths are given
// relative to that dir (doubled separators are harmless) and may not leave it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/SingleTon.h"
#include "data/AtomicFile.h"
#include "data/LocalData.h"
#include "data/RecordSeal.h"

class LocalDataManager : public SingleTon<LocalDataManager> {
public:
    LocalDataManager() = default;
    explicit LocalDataManager(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // The private data dir D.
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    const std::string& DataDir() const { return dataDir_; }

    // Writes `data` to D + "/" + pathName + SaveNameID + ".data", replacing the file
    // atomically. The file it replaces is kept as the last good copy (".bak") when it
    // passes its check and reads as a record, and set aside (".unreadable-<time>") when it does not, so no
    // save is ever overwritten by one that failed to load. On failure logs "Write:" + the
    // reason and returns false. `sync` as for WriteFileAtomically.
    template <class T>
    bool SaveData(const T& data, const std::string& pathName, WriteSync sync = WriteSync::Disk) {
        nlohmann::json j = nlohmann::json::object();
        j[kTypeKey] = T::kRecordType;
        data.Write(j);
        // A nickname cut inside a multi-byte letter must not cost the save: bad bytes become U+FFFD.
        // Sealed with its own sum, so damage that still parses is found on reading.
        return WriteRecord(pathName + std::to_string(data.SaveNameID) + ".data",
                           SealRecord(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
                           [](const nlohmann::json& old) { return Parse<T>(old, "").has_value(); }, T::kRecordType,
                           sync);
    }

    // Why the last failed SaveData failed, for what the player is told.
    enum class WriteFailure { None, NoSpace, ReadOnly, Other };
    WriteFailure LastWriteFailure() const { return lastWrite_; }

    // How the last ReadData went.
    enum class ReadOutcome { Missing, Read, FromBackup, Unreadable };

    // The record of type T in D + "/" + pathName; nothing when the file is missing,
    // unreadable (fails its sum, lacks a member, holds an unknown kind) or holds another
    // record type. A file that is there but cannot be read
    // gives its last good copy instead, when one exists (logged).
    template <class T>
    std::optional<T> ReadData(const std::string& pathName) {
        bool present = false;
        lastRead_ = ReadOutcome::Missing;
        if (auto j = ReadRecord(pathName, T::kRecordType, present))
            if (auto record = Parse<T>(*j, pathName)) {
                lastRead_ = ReadOutcome::Read;
                return record;
            }
        if (!present) return std::nullopt;
        bool backup = false;
        if (auto j = ReadRecord(pathName + kBackup, T::kRecordType, backup))
            if (auto record = Parse<T>(*j, pathName + kBackup)) {
                spdlog::warn("Read: {} is unreadable; using its last good copy {}{}", pathName, pathName, kBackup);
                lastRead_ = ReadOutcome::FromBackup;
                return record;
            }
        lastRead_ = ReadOutcome::Unreadable;
        return std::nullopt;
    }
    ReadOutcome LastRead() const { return lastRead_; }

    // Highest slot n of any file "<prefix>n.data…" in the folder D + "/" + folder (its
    // temporary, backup and set-aside files included): slot numbers never reuse a file.
    // 0 when there is none.
    int HighestSlot(const std::string& folder, const std::string& prefix);
    // The slot for a new file: one past `count` and HighestSlot; when that would pass the
    // largest int, the highest number that no file of the folder uses (0 when none is left).
    int NewSlot(const std::string& folder, const std::string& prefix, int count);
    // Removes the temporary files of writes a crash or a kill interrupted (in D and
    // D/BodyDir); call at start, before anything writes. Returns how many went.
    int RemoveInterruptedWrites();
    // True when the data dir holds a character or room save (a returning player).
    bool HoldsSaves();
    // True when the file D + "/" + pathName exists.
    bool Exists(const std::string& pathName);

    // Creates the folder D + "/" + pathName when missing; false (logged) on failure.
    bool EnsureFolder(const std::string& pathName);
    // Names of the regular files in the folder D + "/" + pathName, sorted, without the
    // temporary files of interrupted saves, last good copies and set-aside files; empty
    // when the folder is missing.
    std::vector<std::string> ListFolder(const std::string& pathName);
    // Deletes the file D + "/" + pathName with its last good copy and the temporary files
    // of its interrupted writes; false when it did not exist or could not go.
    bool DeleteFile(const std::string& pathName);

    // Member of every record file that names its record type.
    static constexpr const char* kTypeKey = "recordType";
    // Largest save file read back (a full room is a few kilobytes); larger ones are refused.
    static constexpr std::size_t kMaxRecordBytes = 8u << 20;

private:
    // Slot numbers of the files "<prefix>n.data…" in D + "/" + folder, ascending.
    std::vector<int> SlotsIn(const std::string& folder, const std::string& prefix);
    // The normalised absolute path of D + "/" + pathName, or nullopt (with `error`) when
    // no data dir is set or the path leaves D.
    std::optional<std::string> Resolve(const std::string& pathName, std::string& error) const;
    template <class T>
    static std::optional<T> Parse(const nlohmann::json& j, const std::string& pathName) {
        try {
            T record;
            record.Read(RecordReader(j));
            return record;
        } catch (const RecordError& e) {
            if (!pathName.empty()) spdlog::warn("Read: {}: {}", pathName, e.what());
            return std::nullopt;
        }
    }
    bool WriteRecord(const std::string& pathName, const std::string& text,
                     const std::function<bool(const nlohmann::json&)>& readable, const char* recordType,
                     WriteSync sync);
    // The record file's JSON when it carries `recordType`; `present` tells whether a file was there.
    std::optional<nlohmann::json> ReadRecord(const std::string& pathName, const char* recordType, bool& present);

    static constexpr const char* kBackup = ".bak";
    std::string dataDir_;
    ReadOutcome lastRead_ = ReadOutcome::Missing;
    WriteFailure lastWrite_ = WriteFailure::None;
};
