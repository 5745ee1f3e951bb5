#pragma once
// Names and files of the room's pictures.
#include <ctime>
#include <string>

// "yyyyMMddhhmmss.jpg" with a 12-hour hour (13:05:09 gives 01, midnight and noon 12).
std::string PictureFileName(const std::tm& local);
// `dir` + `name`, or with "_1", "_2", ... before the extension when that file already
// exists, so an earlier picture of the same name is never replaced.
std::string UniquePicturePath(const std::string& dir, const std::string& name);
