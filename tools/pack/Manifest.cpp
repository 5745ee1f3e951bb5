/*
 * Turns a manifest into checked entries and maps bundle values to output paths. ReadManifest
 * accepts a file whole or not at all: the first bad entry is logged and ends the read with
 * nothing. It runs OutputPathFor on each bundle value, so callers can rely on that function giving
 * a path for the entries they receive. An empty list is valid and gives no entries.
 */
#include "Manifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace pack {
namespace {

// A relative path made only of plain names: no "..", no root, no empty parts.
bool IsSafeRelative(const std::string& value) {
    // Backslashes are refused outright, since some platforms treat them as separators and others
    // as part of a name.
    if (value.empty() || value.front() == '/' || value.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(value)) {
        const auto s = part.string();
        // A trailing slash shows up as an empty last part, so "item/" is refused.
        if (s.empty() || s == "." || s == "..") return false;
    }
    return true;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, so the lambda takes unsigned char to cover bytes
    // above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool IsLooseResource(const std::string& bundle) { return bundle.rfind("res:", 0) == 0; }

std::optional<std::filesystem::path> OutputPathFor(const std::string& bundle) {
    if (IsLooseResource(bundle)) {
        // Drops the 4 characters of "res:". The rest keeps its case: "res:Sprite/Bg" gives
        // "resources/Sprite/Bg.png".
        const auto rest = bundle.substr(4);
        if (!IsSafeRelative(rest)) return std::nullopt;
        return std::filesystem::path("resources") / (rest + ".png");
    }
    if (!IsSafeRelative(bundle)) return std::nullopt;
    // Bundle names are lowered, so "Item/1203" and "item/1203" share the file
    // "bundles/item/1203.bytes".
    return std::filesystem::path("bundles") / (Lower(bundle) + ".bytes");
}

std::optional<std::vector<ManifestEntry>> ReadManifest(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        spdlog::error("{}: cannot open manifest", file.string());
        return std::nullopt;
    }
    // Parsing without exceptions turns malformed text into a discarded value, which the list check
    // below rejects as well.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_array()) {
        spdlog::error("{}: manifest is not a JSON list", file.string());
        return std::nullopt;
    }
    std::vector<ManifestEntry> entries;
    // Relative SVG paths count from the manifest's folder, so the tool's working directory does
    // not matter to them.
    const auto base = file.parent_path();
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& e = doc[i];
        // Each contains check must come before its lookup, because operator[] on a const object
        // requires the key to exist. A size such as 540.0 is refused as not an integer.
        const bool ok = e.is_object() && e.contains("svg") && e["svg"].is_string() && e.contains("bundle") &&
                        e["bundle"].is_string() && e.contains("picture") && e["picture"].is_string() &&
                        e.contains("width") && e["width"].is_number_integer() && e.contains("height") &&
                        e["height"].is_number_integer();
        if (!ok) {
            spdlog::error("{} entry {}: needs text svg/bundle/picture and integer width/height", file.string(), i);
            return std::nullopt;
        }
        ManifestEntry entry;
        entry.svg = base / e["svg"].get<std::string>();
        entry.bundle = e["bundle"].get<std::string>();
        entry.picture = e["picture"].get<std::string>();
        entry.width = e["width"].get<int>();
        entry.height = e["height"].get<int>();
        // Sizes from 1 to 8192 pass, which bounds the surface that is allocated for a picture.
        if (entry.width <= 0 || entry.height <= 0 || entry.width > 8192 || entry.height > 8192) {
            spdlog::error("{} entry {} ('{}'): size {}x{} is out of range", file.string(), i, entry.picture,
                          entry.width, entry.height);
            return std::nullopt;
        }
        // A picture name becomes a single entry name in the zip, so it may not contain a slash.
        if (!OutputPathFor(entry.bundle) || entry.picture.empty() ||
            entry.picture.find('/') != std::string::npos) {
            spdlog::error("{} entry {}: bundle '{}' / picture '{}' is not a plain relative name", file.string(), i,
                          entry.bundle, entry.picture);
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace pack
