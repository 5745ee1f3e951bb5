#pragma once
// A picture taken from a bundle: pixels in an SDL surface plus its name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
public:
    // Longest side a decoded picture may have (the largest shipped one is 1080 x 1920).
    static constexpr uint32_t kMaxSide = 8192;
    Sprite(std::string name, SDL_Surface* surface);  // takes ownership
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Decodes an encoded picture (PNG) held in memory into an RGBA32 sprite; nullptr and a
    // log line naming `name` when the bytes are not a picture.
    static SpritePtr Decode(std::string name, const void* data, size_t size);
    // The bytes of pixels a PNG's header says it decodes to (RGBA); 0 when it says nothing
    // plausible.
    static size_t DecodedBytes(const void* data, size_t size);
    // Why `data` is refused before decoding (not a PNG, too large, chunks past its end),
    // or nullptr when it may be decoded.
    static const char* Refusal(const void* data, size_t size);
    // Reads and decodes a picture file; nullptr and a log line when missing or broken.
    static SpritePtr LoadFile(std::string name, const std::string& path);
    // Told of every picture decoded from a bundle or a file: where it came from ("file" or
    // "bundle file:picture") and its pixel bytes. For benchmarks and tests counting decodes;
    // an empty function stops it.
    using DecodeObserver = std::function<void(std::string_view source, size_t bytes)>;
    static void ObserveDecodes(DecodeObserver observer);
    static void NoteDecode(std::string_view source, const SpritePtr& sprite);

    const std::string& Name() const { return name_; }
    // Size of the whole picture, as drawn and laid out (the frame, when cropped).
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A picture stored cropped to its visible part: the frame it was cut from and the
    // part's top-left in it. False (nothing changed) when the part does not fit the frame.
    bool SetFrame(int frameWidth, int frameHeight, int offsetX, int offsetY);
    // Where the pixels sit in the frame (x, y from the top left; the surface's size).
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }
    bool IsCropped() const { return cropped_; }
    // Pixels in RGBA32 (the visible part only, when cropped); nullptr once unloaded.
    SDL_Surface* Surface() const { return surface_; }
    // Frees the pixels: every view still showing this sprite shows nothing from now on.
    void Unload();
    // Moves the pixels (and the frame) into a new sprite: this one shows nothing from now
    // on, as if unloaded, while the pixels live on without being decoded again.
    SpritePtr Detach();
    bool IsUnloaded() const { return surface_ == nullptr; }
    // Bumped whenever pixels change, so renderers refresh their textures.
    unsigned Version() const { return version_; }

private:
    std::string name_;
    SDL_Surface* surface_;
    int width_ = 0, height_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    bool cropped_ = false;
    unsigned version_ = 1;
};

}  // namespace engine
