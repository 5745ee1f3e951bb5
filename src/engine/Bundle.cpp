/*
 * Reads PNG pictures out of a zip archive that stays open for the life of the Bundle. Callers use
 * picture names without the extension: Names strips it, while Has and Load add it back. Failures
 * are logged and come back as a null pointer.
 */
#include "engine/Bundle.h"

#include <zip.h>

#include <spdlog/spdlog.h>

namespace engine {

namespace {
constexpr std::string_view kExt = ".png";
}

std::unique_ptr<Bundle> Bundle::Open(const std::string& file) {
    int err = 0;
    // The consistency check makes a damaged archive fail here, at opening, rather than at a later
    // read.
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        spdlog::error("bundle {}: cannot open: {}", file, zip_error_strerror(&e));
        zip_error_fini(&e);
        return nullptr;
    }
    return std::unique_ptr<Bundle>(new Bundle(file, zip));
}

// Discarding closes the archive without writing anything back.
Bundle::~Bundle() { zip_discard(zip_); }

std::vector<std::string> Bundle::Names() const {
    std::vector<std::string> names;
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string_view name(raw);
        // The name must be longer than the extension, so an entry called just ".png" does not
        // yield an empty picture name.
        if (name.size() > kExt.size() && name.ends_with(kExt))
            names.emplace_back(name.substr(0, name.size() - kExt.size()));
    }
    return names;
}

bool Bundle::Has(std::string_view picture) const {
    std::string entry = std::string(picture) + std::string(kExt);
    return zip_name_locate(zip_, entry.c_str(), 0) >= 0;
}

SpritePtr Bundle::Load(std::string_view picture) {
    std::string entry = std::string(picture) + std::string(kExt);
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is needed to allocate the buffer, so an entry that does not report one counts as
    // absent.
    if (zip_stat(zip_, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        spdlog::error("bundle {}: no picture '{}'", file_, picture);
        return nullptr;
    }
    zip_file_t* f = zip_fopen(zip_, entry.c_str(), 0);
    if (!f) {
        spdlog::error("bundle {}: cannot read '{}': {}", file_, entry, zip_strerror(zip_));
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    // A negative count is a read error and must be ruled out before the cast to unsigned.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        spdlog::error("bundle {}: '{}' is truncated", file_, entry);
        return nullptr;
    }
    return Sprite::Decode(std::string(picture), bytes.data(), bytes.size());
}

}  // namespace engine
