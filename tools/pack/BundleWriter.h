#pragma once
// Writes picture bundles (zip of "<picture>.png") and loose pictures atomically.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pack {

// Pictures of one bundle, by entry name (without ".png").
using BundlePictures = std::map<std::string, std::vector<std::uint8_t>>;

// Replaces the zip at `target` with exactly these pictures and, for cropped ones, their
// "<picture>.crop" placements; false (logged) on failure.
bool WriteBundle(const std::filesystem::path& target, const BundlePictures& pictures, const BundlePictures& crops = {});

// Replaces the file at `target` with these bytes; false (logged) on failure.
bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);

}  // namespace pack
