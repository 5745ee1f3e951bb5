/*
 * Loads single pictures and table rows from a built assets folder. LoadPicture copies one zip
 * entry into memory, decodes it and converts it to RGBA32, while LoadTable parses a text file that
 * holds one JSON record per line. Both log a warning on trouble and return null or fewer rows, so
 * a caller can carry on with gaps.
 */
#include "BundleReader.h"

#include <SDL_image.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

namespace sheet {

Surface LoadPicture(const std::filesystem::path& assets, const std::string& bundle, const std::string& picture) {
    const auto file = assets / "bundles" / (bundle + ".bytes");
    int err = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!archive) {
        spdlog::warn("{}: cannot open bundle", file.string());
        return nullptr;
    }
    const auto entry = picture + ".png";
    zip_stat_t st;
    std::vector<char> bytes;
    // The size is used only when libzip marks it valid. A missing entry or a short read leaves
    // bytes empty, which ends in the warning below.
    if (zip_stat(archive, entry.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(st.size);
        if (zip_file_t* f = zip_fopen(archive, entry.c_str(), 0)) {
            if (zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) bytes.clear();
            zip_fclose(f);
        }
    }
    zip_close(archive);
    if (bytes.empty()) {
        spdlog::warn("{}: no picture '{}'", file.string(), entry);
        return nullptr;
    }
    // The stream points into bytes without copying, so decoding must finish while the vector
    // lives. The final 1 makes SDL_image close the stream.
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!raw) {
        spdlog::warn("{} '{}': {}", file.string(), entry, IMG_GetError());
        return nullptr;
    }
    Surface rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
    return rgba;
}

std::vector<nlohmann::json> LoadTable(const std::filesystem::path& assets, const std::string& name) {
    const auto file = assets / "resources" / "Table" / (name + ".txt");
    std::ifstream in(file);
    if (!in) {
        spdlog::warn("{}: missing table", file.string());
        return {};
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<nlohmann::json> rows;
    // The first and last lines are skipped: of 5 lines, indexes 1 to 3 are parsed, and fewer than
    // 3 lines give no rows.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        auto text = lines[i];
        while (!text.empty() && (text.back() == ',' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so is
        // only logged.
        auto row = nlohmann::json::parse(text, nullptr, false);
        if (row.is_object()) rows.push_back(std::move(row));
        else spdlog::warn("{} line {}: not a record", file.string(), i + 1);
    }
    return rows;
}

}  // namespace sheet
