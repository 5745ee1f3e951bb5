#pragma once
// A picture bundle: a zip archive of PNG files, one entry per picture ("1203.png").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteCache.h"

typedef struct zip zip_t;

namespace engine {

class Bundle {
public:
    // Largest picture entry read: a 2048 x 2048 PNG is far below it. Larger claims are refused
    // before anything is allocated.
    static constexpr unsigned long long kMaxEntryBytes = 32ull << 20;

    // Opens a bundle file; nullptr and a log line when it is missing or not a zip archive.
    static std::unique_ptr<Bundle> Open(const std::string& file);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // Decodes one picture by name (without ".png"); nullptr and a log line when the entry
    // is absent or does not decode. A cropped picture gets its frame from "<name>.crop".
    // With `room`, that cache makes room for the pixels before they are decoded, so the
    // pictures it lets go and the new one are never in memory together.
    SpritePtr Load(std::string_view picture, SpriteCache* room = nullptr);
    // The pieces of Load for a caller that decodes the picture itself (over frames): the
    // entry's encoded bytes, checked as Load checks them, with room made in `room` for the
    // pixels (nullopt and a log line when it cannot be read); and the decoded picture given
    // its frame and counted as a decode of this bundle.
    std::optional<std::string> ReadPicture(std::string_view picture, SpriteCache* room = nullptr);
    SpritePtr Finish(std::string_view picture, SpritePtr sprite);
    // Names of the pictures inside, in archive order, without ".png".
    std::vector<std::string> Names() const;
    // Whether the bundle holds a picture of that name.
    bool Has(std::string_view picture) const;
    // The file this bundle was opened from.
    const std::string& File() const { return file_; }

private:
    Bundle(std::string file, zip_t* zip) : file_(std::move(file)), zip_(zip) {}
    std::string file_;
    zip_t* zip_;
};

}  // namespace engine
