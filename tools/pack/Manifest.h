#pragma once
// Reads generator manifests: which SVG becomes which picture of which bundle.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pack {

// One picture to rasterise.
struct ManifestEntry {
    std::filesystem::path svg;  // absolute, resolved against the manifest's folder
    std::string bundle;         // "item/1203", "thumb/dresscommon" or "res:Sprite/<name>"
    std::string picture;        // entry name inside the bundle, without ".png"
    int width = 0;
    int height = 0;
};

// Parses one manifest file; returns nothing (and logs why) when it is unreadable or malformed.
std::optional<std::vector<ManifestEntry>> ReadManifest(const std::filesystem::path& file);

// Where a bundle value lands below the assets dir: "bundles/<lower>.bytes" or "resources/Sprite/<name>.png".
// Returns nothing for values that would escape the assets dir or are empty.
std::optional<std::filesystem::path> OutputPathFor(const std::string& bundle);

// True for the loose-picture form "res:<resource path>".
bool IsLooseResource(const std::string& bundle);

}  // namespace pack
