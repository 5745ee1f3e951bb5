/*
 * Names a room picture after its local time and finds a path for it that no existing file holds.
 */
#include "room/RoomPicture.h"

#include <cstdio>
#include <filesystem>

std::string PictureFileName(const std::tm& t) {
    int hour = t.tm_hour % 12;
    if (hour == 0) hour = 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d.jpg", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

std::string UniquePicturePath(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(dir) / name;
    std::error_code ec;
    if (!fs::exists(base, ec)) return base.string();
    std::string stem = base.stem().string(), ext = base.extension().string();
    // Counts up from 1 until a name is free: with "a.jpg" and "a_1.jpg" present, the result is
    // "a_2.jpg".
    for (int i = 1;; ++i) {
        fs::path candidate = fs::path(dir) / (stem + "_" + std::to_string(i) + ext);
        if (!fs::exists(candidate, ec)) return candidate.string();
    }
}
