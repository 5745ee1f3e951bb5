#pragma once
// Replaces a file's contents so that a crash or a full disk leaves either the old or the
// new contents, never a truncated file: temporary file in the same folder, write, fsync,
// rename over the target, fsync the folder.
#include <ctime>
#include <string>
#include <string_view>

// Marker inside the names of temporary files ("BodySave_1.data.tmp-Ab12Cd").
inline constexpr const char* kTempFileMarker = ".tmp-";

// How far a write goes before it counts as done. `System`: in the system's hands, so it
// survives a crash of the game but not a power loss (for autosaves that come back every
// second and must not wait for a busy disk); `Disk`: on the disk.
enum class WriteSync { Disk, System };

// Writes `contents` to `path`; false with `error` set when any step failed (the target is
// then untouched and no temporary file stays behind).
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error,
                         WriteSync sync = WriteSync::Disk);

// The errno of the step that failed the last failed write (0 when none failed yet), so a
// caller can tell the player a full disk from a read-only folder.
int LastAtomicWriteErrno();

// How many writes have waited for the disk so far (benchmarks and tests).
unsigned long long AtomicWritesSynced();

// Marker inside the names of unreadable saves set aside ("RoomSave_0.data.unreadable-…").
inline constexpr const char* kSetAsideMarker = ".unreadable-";

// Test hook standing in for a full disk: while not 0, every write fails with this errno.
void SetAtomicWriteFault(int err);

// Makes `backup` the file `path` is now (a hard link, or a copy where links are not
// possible), replacing an older backup atomically; false with `error` on failure.
bool KeepAsBackup(const std::string& path, const std::string& backup, std::string& error);

// Renames `path` to `path` + marker + a UTC time stamp of `now` ("-1", "-2"… added while
// that name is taken); the new name, or empty on failure.
std::string SetFileAside(const std::string& path, const char* marker, std::time_t now = std::time(nullptr));
