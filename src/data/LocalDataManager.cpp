#include "data/LocalDataManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <charconv>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/AtomicFile.h"
#include "data/LocalPrefs.h"
#include "data/RecordSeal.h"
#include "engine/base/JsonLimits.h"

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
    if (rel == ".") return full.string();
    if (rel.empty() || *rel.begin() == "..") {
        error = "path '" + pathName + "' leaves the data dir";
        return std::nullopt;
    }
    // Its folder with links followed: a linked "BodyDir" must not take the game's reads and
    // writes out of D (D itself may be a link; it is resolved too). The file itself is never
    // followed: reads refuse a link, and a write replaces the link, not what it points to.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    const fs::path realFolder = ec ? fs::path() : fs::weakly_canonical(full.parent_path(), ec);
    const fs::path realRel = ec ? fs::path() : realFolder.lexically_relative(realRoot);
    if (ec || realRel.empty() || *realRel.begin() == "..") {
        error = "path '" + pathName + "' leads out of the data dir through a link";
        return std::nullopt;
    }
    return full.string();
}

namespace {
LocalDataManager::WriteFailure FailureOf(int err) {
    using F = LocalDataManager::WriteFailure;
    switch (err) {
        case ENOSPC:
        case EDQUOT: return F::NoSpace;
        case EROFS:
        case EACCES:
        case EPERM: return F::ReadOnly;
        default: return F::Other;
    }
}

// The file's JSON when it reads as a record of `recordType`; nothing otherwise.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

std::optional<nlohmann::json> ParseRecordFile(const std::string& path, const char* recordType, bool& present,
                                              const std::string& pathName) {
    // Not blocking: a FIFO in a save's place would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    present = fd >= 0 || errno == ELOOP;
    if (fd < 0) {
        if (errno == ELOOP) spdlog::warn("Read: {} is a link, not followed", pathName.empty() ? path : pathName);
        return std::nullopt;  // no save yet: normal
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Only a regular file can be a save; anything else is refused and set aside by the next save.
        spdlog::warn("Read: {} is {}, not read", pathName.empty() ? path : pathName, KindOf(st.st_mode));
        return std::nullopt;
    }
    // A file larger than any save the game writes is refused before it is read.
    if (static_cast<std::uintmax_t>(st.st_size) > LocalDataManager::kMaxRecordBytes) {
        if (!pathName.empty())
            spdlog::warn("Read: {} is larger than {} bytes, not a save record", pathName, LocalDataManager::kMaxRecordBytes);
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    std::string body;
    const SealState seal = OpenSeal(text, body);
    if (seal == SealState::Broken) {
        if (!pathName.empty()) spdlog::warn("Read: {} fails its check (damaged)", pathName);
        return std::nullopt;
    }
    std::string parseError;
    nlohmann::json j = engine::ParseJsonBounded(body, &parseError);
    if (j.is_discarded() || !j.is_object()) {
        if (!pathName.empty())
            spdlog::warn("Read: {} is not a save record{}", pathName, parseError.empty() ? "" : " (" + parseError + ")");
        return std::nullopt;
    }
    // A sum that is not where the writer puts it: the record's end was damaged.
    if (seal == SealState::Unsealed && j.contains(kRecordSumKey)) {
        if (!pathName.empty()) spdlog::warn("Read: {} fails its check (damaged end)", pathName);
        return std::nullopt;
    }
    auto tag = j.find(LocalDataManager::kTypeKey);
    if (tag == j.end() || !tag->is_string() || tag->get<std::string>() != recordType) {
        if (!pathName.empty()) spdlog::warn("Read: {} does not hold a {}", pathName, recordType);
        return std::nullopt;
    }
    return j;
}
}  // namespace

bool LocalDataManager::WriteRecord(const std::string& pathName, const std::string& text,
                                   const std::function<bool(const nlohmann::json&)>& readable, const char* recordType,
                                   WriteSync sync) {
    // A save names what the player unlocked and counted: that goes to the store's file first
    // (not synced: an autosave must not wait for the disk twice; the player's own saves sync).
    LocalPrefs::Instance().Commit();
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path) {
        spdlog::error("Write:{}", error);
        lastWrite_ = WriteFailure::Other;
        return false;
    }
    bool present = false;
    auto old = ParseRecordFile(*path, recordType, present, "");
    if (old && readable(*old)) {
        // The version being replaced is the last good one; a failure here costs no save.
        if (!KeepAsBackup(*path, *path + kBackup, error)) spdlog::warn("Write: no last good copy of {}: {}", pathName, error);
    } else if (present) {
        std::string aside = SetFileAside(*path, kSetAsideMarker);
        if (aside.empty()) {
            // Writing over it would lose whatever the player had in it.
            spdlog::error("Write:{} is unreadable and could not be set aside; not replaced", pathName);
            lastWrite_ = FailureOf(errno);
            return false;
        }
        spdlog::warn("Write: {} was unreadable; kept as {}", pathName, aside);
    }
    if (!WriteFileAtomically(*path, text, error, sync)) {
        spdlog::error("Write:{}", error);
        lastWrite_ = FailureOf(LastAtomicWriteErrno());
        return false;
    }
    lastWrite_ = WriteFailure::None;
    return true;
}

// A name that Resolve refuses comes back with present false, just like a missing file. The backup
// copy is not tried here.
std::optional<nlohmann::json> LocalDataManager::ReadRecord(const std::string& pathName, const char* recordType,
                                                           bool& present) {
    present = false;
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path) {
        spdlog::warn("Read: {}", error);
        return std::nullopt;
    }
    return ParseRecordFile(*path, recordType, present, pathName);
}

bool LocalDataManager::EnsureFolder(const std::string& pathName) {
    std::string error;
    auto path = Resolve(pathName, error);
    std::error_code ec;
    // Creates missing parent folders too. It returns false without an error when the folder
    // already exists, so success is judged by ec, not by the result.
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
    const std::string backup = kBackup;
    // The error_code forms keep the walk from throwing: a missing folder gives an empty list, and
    // an error midway ends the loop with the names found so far.
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Temporary files, last good copies and set-aside files are not records of their own.
        bool side = name.find(kTempFileMarker) != std::string::npos || name.find(kSetAsideMarker) != std::string::npos ||
                    (name.size() > backup.size() && name.compare(name.size() - backup.size(), backup.size(), backup) == 0);
        if (it->is_regular_file(ec) && !side) names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It is text order:
    // "BodySave_10.data" comes before "BodySave_2.data".
    std::sort(names.begin(), names.end());
    return names;
}

bool LocalDataManager::DeleteFile(const std::string& pathName) {
    std::string error;
    auto path = Resolve(pathName, error);
    if (!path) return false;
    std::error_code ec;
    // The return value speaks for the record itself: it is false when only a backup was there,
    // even though that is removed as well.
    bool removed = fs::remove(*path, ec);
    // A backup left behind would still make HoldsSaves and HighestSlot count the deleted save.
    fs::remove(*path + kBackup, ec);
    // Temporary files of its interrupted writes would otherwise live on.
    fs::path full(*path);
    const std::string name = full.filename().string();
    // Both the record and its backup can leave temporary files, so two prefixes are matched.
    // Whatever follows the marker in the file name does not matter.
    const std::string temp = name + kTempFileMarker, backupTemp = name + kBackup + kTempFileMarker;
    for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string other = it->path().filename().string();
        if (other.rfind(temp, 0) == 0 || other.rfind(backupTemp, 0) == 0) fs::remove(it->path(), ec);
    }
    return removed;
}

std::vector<int> LocalDataManager::SlotsIn(const std::string& folder, const std::string& prefix) {
    std::vector<int> slots;
    std::string error;
    auto path = Resolve(folder, error);
    if (!path) return slots;
    std::error_code ec;
    for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const char* b = name.data() + prefix.size();
        const char* e = name.data() + name.size();
        int slot = 0;
        auto [p, err] = std::from_chars(b, e, slot);
        if (err == std::errc() && p != b && std::string_view(p, size_t(e - p)).rfind(".data", 0) == 0) slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

int LocalDataManager::HighestSlot(const std::string& folder, const std::string& prefix) {
    const auto slots = SlotsIn(folder, prefix);
    return slots.empty() ? 0 : std::max(slots.back(), 0);
}

int LocalDataManager::NewSlot(const std::string& folder, const std::string& prefix, int count) {
    const auto used = SlotsIn(folder, prefix);
    const int highest = std::max({count, used.empty() ? 0 : used.back(), 0});
    if (highest < INT_MAX) return highest + 1;
    // Numbers have run out at the top (an edited count or file name): the highest number no
    // file uses, so a new character never takes an existing one's file.
    for (int n = INT_MAX; n > 0; --n)
        if (!std::binary_search(used.begin(), used.end(), n)) return n;
    return 0;
}

int LocalDataManager::RemoveInterruptedWrites() {
    int removed = 0;
    for (const char* folder : {"", "BodyDir"}) {
        std::string error;
        auto path = Resolve(folder, error);
        std::error_code ec;
        // A linked folder is not the game's: nothing in it is removed.
        if (!path || !fs::is_directory(fs::symlink_status(*path, ec))) continue;
        for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code sec;
            const auto type = fs::symlink_status(it->path(), sec).type();
            // Only the game's own temporary files (a link of that name goes as a link).
            if (name.find(kTempFileMarker) == std::string::npos ||
                (type != fs::file_type::regular && type != fs::file_type::symlink))
                continue;
            if (fs::remove(it->path(), sec)) ++removed;
        }
    }
    if (removed > 0) spdlog::info("LocalDataManager: removed {} temporary files of interrupted saves", removed);
    return removed;
}

// A lone backup of the room counts as a save, and so does one of a character. Character slots
// count from 1, so a "BodySave_0.data" alone gives false.
bool LocalDataManager::HoldsSaves() {
    std::string error;
    auto room = Resolve("RoomSave_0.data", error);
    std::error_code ec;
    if (room && (fs::exists(*room, ec) || fs::exists(*room + kBackup, ec))) return true;
    return HighestSlot("BodyDir", "BodySave_") > 0;
}

// Looks for this exact name only: it neither checks the content nor considers a backup, and a name
// that Resolve refuses gives false.
bool LocalDataManager::Exists(const std::string& pathName) {
    std::string error;
    auto path = Resolve(pathName, error);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}
