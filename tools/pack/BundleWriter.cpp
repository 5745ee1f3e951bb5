/*
 * Writes bundles and loose files so that a target changes only once its new content is complete.
 * Both writers create the parent folder, fill a temporary file next to the target and pass it to
 * Commit, which renames it into place. A failure on the way is logged and returned as false, with
 * the previous target left as it was.
 */
#include "BundleWriter.h"

#include <fstream>
#include <string>
#include <utility>
#include <system_error>

#include <spdlog/spdlog.h>
#include <zip.h>

namespace pack {
namespace {

// Readers never see a half-written bundle: write beside it, then rename over it.
std::filesystem::path TempPathFor(const std::filesystem::path& target) {
    auto temp = target;
    // Appends to the whole name, so "1203.bytes" becomes "1203.bytes.tmp". Staying in the same
    // folder keeps the rename within one filesystem.
    temp += ".tmp";
    return temp;
}

bool Commit(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    // The error_code overload reports failure without throwing. The message has to be logged
    // before ec is reused by the remove below.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        spdlog::error("{}: cannot replace: {}", target.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

bool WriteBundle(const std::filesystem::path& target, const BundlePictures& pictures, const BundlePictures& crops) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const auto temp = TempPathFor(target);
    // Entries left by an interrupted run must not end up in the new bundle.
    std::filesystem::remove(temp, ec);
    int err = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive) {
        spdlog::error("{}: cannot create zip (libzip error {})", temp.string(), err);
        return false;
    }
    // Holds pointers, so no picture is copied. A cropped picture "a" yields "a.png" and "a.crop",
    // and the differing suffixes keep the two kinds from overwriting each other.
    std::vector<std::pair<std::string, const std::vector<std::uint8_t>*>> entries;
    for (const auto& [name, bytes] : pictures) entries.emplace_back(name + ".png", &bytes);
    for (const auto& [name, bytes] : crops) entries.emplace_back(name + ".crop", &bytes);
    for (const auto& [entry, data] : entries) {
        const auto& bytes = *data;
        // libzip reads the buffer at close time; the maps outlive the archive.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // On success the archive owns the source; only after a failed add must it be freed here.
        // The error text belongs to the archive, so it is logged before the discard.
        if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            spdlog::error("{}: cannot add '{}': {}", target.string(), entry, zip_strerror(archive));
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The zip is written out here, so this is where disk errors appear. A failed close leaves the
    // archive open, and it must be discarded to release it.
    if (zip_close(archive) < 0) {
        spdlog::error("{}: cannot write zip: {}", target.string(), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return Commit(temp, target);
}

bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const auto temp = TempPathFor(target);
    {
        // The inner scope closes the stream, and so flushes it, before Commit renames the file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            spdlog::error("{}: cannot write", temp.string());
            return false;
        }
    }
    return Commit(temp, target);
}

}  // namespace pack
