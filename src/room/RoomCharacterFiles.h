#pragma once
// The character save files of the room's list, newest first.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A file name with its place in the order of creation (larger: newer).
using DatedFile = std::pair<std::string, int64_t>;

// Orders by creation, newest first, with the list's exchange sort: files of equal
// times keep no particular order against each other.
void SortNewestFirst(std::vector<DatedFile>& files);
// The files of the folder `dir` with their creation order: the slot number of
// "BodySave_<slot>.data" (-1, the oldest, for any other name).
std::vector<DatedFile> DatedFilesIn(const std::string& dir, const std::vector<std::string>& names);
