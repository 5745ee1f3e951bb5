#pragma once
// Replaces a file's contents so that a crash or a full disk leaves either the old or the
// new contents, never a truncated file: temporary file in the same folder, write, fsync,
// rename over the target, fsync the folder.
#include <string>
#include <string_view>

// Marker inside the names of temporary files ("BodySave_1.data.tmp-Ab12Cd").
inline constexpr const char* kTempFileMarker = ".tmp-";

// Writes `contents` to `path`; false with `error` set when any step failed (the target is
// then untouched and no temporary file stays behind).
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);
