#include "engine/assets/Bundle.h"

#include <optional>
#include <sstream>

#include <zip.h>

#include <spdlog/spdlog.h>

namespace engine {

namespace {
constexpr std::string_view kExt = ".png";

// Deflate cannot expand data by more than about 1032:1; a claim beyond that (plus slack for
// tiny entries) is a lie about the entry, whatever the cap says.
constexpr zip_uint64_t kDeflateRatio = 1032;
constexpr zip_uint64_t kSlack = 4096;

// Why an entry's claimed size cannot be believed, or nullptr when it can.
const char* ImplausibleSize(const zip_stat_t& st) {
    if (st.size > Bundle::kMaxEntryBytes) return "claims more than the entry cap";
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return nullptr;
    if (st.comp_method == ZIP_CM_STORE && st.size > st.comp_size) return "claims more than it stores";
    if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kDeflateRatio + kSlack)
        return "claims more than its compressed data can hold";
    return nullptr;
}
}

std::unique_ptr<Bundle> Bundle::Open(const std::string& file) {
    int err = 0;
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

Bundle::~Bundle() { zip_discard(zip_); }

std::vector<std::string> Bundle::Names() const {
    std::vector<std::string> names;
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string_view name(raw);
        if (name.size() > kExt.size() && name.ends_with(kExt))
            names.emplace_back(name.substr(0, name.size() - kExt.size()));
    }
    return names;
}

bool Bundle::Has(std::string_view picture) const {
    std::string entry = std::string(picture) + std::string(kExt);
    return zip_name_locate(zip_, entry.c_str(), 0) >= 0;
}

namespace {
// Reads a small whole entry; nullopt when absent, short or larger than `limit` bytes.
std::optional<std::string> ReadSmallEntry(zip_t* zip, const std::string& entry, zip_uint64_t limit) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > limit) return std::nullopt;
    zip_file_t* f = zip_fopen(zip, entry.c_str(), 0);
    if (!f) return std::nullopt;
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) return std::nullopt;
    return bytes;
}
}  // namespace

SpritePtr Bundle::Load(std::string_view picture, SpriteCache* room) {
    const auto bytes = ReadPicture(picture, room);
    if (!bytes) return nullptr;
    return Finish(picture, Sprite::Decode(std::string(picture), bytes->data(), bytes->size()));
}

SpritePtr Bundle::Finish(std::string_view picture, SpritePtr sprite) {
    Sprite::NoteDecode(file_ + ':' + std::string(picture), sprite);
    // A picture the packer cropped to its visible part says where it sat in its frame:
    // "<picture>.crop" holds "x y frameWidth frameHeight".
    if (!sprite) return sprite;
    std::string cropEntry = std::string(picture) + ".crop";
    if (zip_name_locate(zip_, cropEntry.c_str(), 0) < 0) return sprite;
    auto text = ReadSmallEntry(zip_, cropEntry, 64);  // four numbers
    if (!text) {
        spdlog::error("bundle {}: '{}' is unreadable or too large; drawn uncropped", file_, cropEntry);
    } else {
        int x = 0, y = 0, w = 0, h = 0;
        std::istringstream numbers(*text);  // out-of-range numbers fail the read
        if (!(numbers >> x >> y >> w >> h) || !sprite->SetFrame(w, h, x, y))
            spdlog::error("bundle {}: '{}' does not place the picture in a frame; drawn uncropped", file_, cropEntry);
    }
    return sprite;
}

std::optional<std::string> Bundle::ReadPicture(std::string_view picture, SpriteCache* room) {
    std::string entry = std::string(picture) + std::string(kExt);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        spdlog::error("bundle {}: no picture '{}'", file_, picture);
        return std::nullopt;
    }
    if (const char* why = ImplausibleSize(st)) {
        spdlog::error("bundle {}: '{}' {} ({} bytes), refused", file_, entry, why, st.size);
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen(zip_, entry.c_str(), 0);
    if (!f) {
        spdlog::error("bundle {}: cannot read '{}': {}", file_, entry, zip_strerror(zip_));
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
    // Data past the claimed size means the claim was wrong: refuse rather than trust either.
    // The read that meets the end is also where the checksum is compared.
    char extra = 0;
    const zip_int64_t after = got >= 0 ? zip_fread(f, &extra, 1) : 0;
    if (after < 0) spdlog::error("bundle {}: '{}' is damaged: {}", file_, entry, zip_file_strerror(f));
    zip_fclose(f);
    if (after < 0) return std::nullopt;
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || after > 0) {
        spdlog::error("bundle {}: '{}' does not hold the {} bytes it claims", file_, entry, st.size);
        return std::nullopt;
    }
    if (room) room->MakeRoom(Sprite::DecodedBytes(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace engine
