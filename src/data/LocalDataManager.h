#pragma once
// Writes and reads save records as JSON files in the private data dir. Paths are given
// relative to that dir (doubled separators are harmless) and may not leave it.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/SingleTon.h"
#include "data/LocalData.h"

class LocalDataManager : public SingleTon<LocalDataManager> {
public:
    LocalDataManager() = default;
    explicit LocalDataManager(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // The private data dir D.
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    const std::string& DataDir() const { return dataDir_; }

    // Writes `data` to D + "/" + pathName + SaveNameID + ".data", replacing the file
    // atomically. On failure logs "Write:" + the reason and returns false.
    template <class T>
    bool SaveData(const T& data, const std::string& pathName) {
        nlohmann::json j = nlohmann::json::object();
        j[kTypeKey] = T::kRecordType;
        data.Write(j);
        // A nickname cut inside a multi-byte letter must not cost the save: bad bytes become U+FFFD.
        return WriteRecord(pathName + std::to_string(data.SaveNameID) + ".data",
                           j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    // The record of type T in D + "/" + pathName; nothing when the file is missing,
    // unreadable or holds another record type.
    template <class T>
    std::optional<T> ReadData(const std::string& pathName) {
        auto j = ReadRecord(pathName, T::kRecordType);
        if (!j) return std::nullopt;
        try {
            T record;
            record.Read(RecordReader(*j));
            return record;
        } catch (const RecordError& e) {
            spdlog::warn("Read: {}: {}", pathName, e.what());
            return std::nullopt;
        }
    }

    // Creates the folder D + "/" + pathName when missing; false (logged) on failure.
    bool EnsureFolder(const std::string& pathName);
    // Names of the regular files in the folder D + "/" + pathName, sorted, without the
    // temporary files of interrupted saves; empty when the folder is missing.
    std::vector<std::string> ListFolder(const std::string& pathName);
    // Deletes the file D + "/" + pathName; false when it did not exist or could not go.
    bool DeleteFile(const std::string& pathName);

    // Member of every record file that names its record type.
    static constexpr const char* kTypeKey = "recordType";
    // Largest save file read back (a full room is a few kilobytes); larger ones are refused.
    static constexpr std::size_t kMaxRecordBytes = 8u << 20;

private:
    // The normalised absolute path of D + "/" + pathName, or nullopt (with `error`) when
    // no data dir is set or the path leaves D.
    std::optional<std::string> Resolve(const std::string& pathName, std::string& error) const;
    bool WriteRecord(const std::string& pathName, const std::string& text);
    std::optional<nlohmann::json> ReadRecord(const std::string& pathName, const char* recordType);

    std::string dataDir_;
};
