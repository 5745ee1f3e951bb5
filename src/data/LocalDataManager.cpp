#include "data/LocalDataManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/AtomicFile.h"
#include "engine/JsonLimits.h"

namespace fs = std::filesystem;

std::optional<std::string> LocalDataManager::Resolve(const std::string& pathName, std::string& error) const {
    if (dataDir_.empty()) {
        error = "no data dir set";
        return std::nullopt;
    }
    std::error_code ec;
    fs::path root = fs::absolute(dataDir_, ec).lexically_normal();
    // Joined as text: the callers' names start with "/" and must stay below D.
    fs::path full = fs::path(root.string() + "/" + pathName).lexically_normal();
    fs::path rel = full.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") {
        error = "path '" + pathName + "' leaves the data dir";
        return std::nullopt;
    }
    return full.string();
}

bool LocalDataManager::WriteRecord(const std::string& pathName, const std::string& text) {
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path || !WriteFileAtomically(*path, text, error)) {
        spdlog::error("Write:{}", error);
        return false;
    }
    return true;
}

std::optional<nlohmann::json> LocalDataManager::ReadRecord(const std::string& pathName, const char* recordType) {
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path) {
        spdlog::warn("Read: {}", error);
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;  // no save yet: normal
    // A file larger than any save the game writes is refused before it is read.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxRecordBytes) {
        spdlog::warn("Read: {} is larger than {} bytes, not a save record", pathName, kMaxRecordBytes);
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    text.resize(static_cast<size_t>(in.gcount()));
    std::string parseError;
    nlohmann::json j = engine::ParseJsonBounded(text, &parseError);
    if (j.is_discarded() || !j.is_object()) {
        spdlog::warn("Read: {} is not a save record{}", pathName, parseError.empty() ? "" : " (" + parseError + ")");
        return std::nullopt;
    }
    auto tag = j.find(kTypeKey);
    if (tag == j.end() || !tag->is_string() || tag->get<std::string>() != recordType) {
        spdlog::warn("Read: {} does not hold a {}", pathName, recordType);
        return std::nullopt;
    }
    return j;
}

bool LocalDataManager::EnsureFolder(const std::string& pathName) {
    std::string error;
    auto path = Resolve(pathName, error);
    std::error_code ec;
    if (path) fs::create_directories(*path, ec);
    if (!path || ec) {
        spdlog::error("LocalDataManager: cannot create folder {}: {}", pathName, path ? ec.message() : error);
        return false;
    }
    return true;
}

std::vector<std::string> LocalDataManager::ListFolder(const std::string& pathName) {
    std::vector<std::string> names;
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path) return names;
    std::error_code ec;
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // A temporary file left by an interrupted save is not a record of its own.
        if (it->is_regular_file(ec) && name.find(kTempFileMarker) == std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LocalDataManager::DeleteFile(const std::string& pathName) {
    std::string error;
    auto path = Resolve(pathName, error);
    std::error_code ec;
    return path && fs::remove(*path, ec);
}
