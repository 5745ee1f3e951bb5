#pragma once
// A PNG decoded in parts: the file is fed a piece at a time (libpng's progressive reader),
// its rows land in the picture's pixels as they come, and the picture is handed out only
// when whole. Large pictures can then be decoded over several frames; the pixels equal a
// decode in one call (Sprite::Decode).
#include <cstddef>
#include <string>

#include "engine/assets/Sprite.h"

namespace engine {

class PngStream {
public:
    // `data` is the whole file, checked as Sprite::Decode checks it; it must outlive the
    // stream. A refused file fails at once with the same log line.
    PngStream(std::string name, const void* data, size_t size);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Decodes up to `bytes` more of the file. False once nothing is left to do (whole or
    // failed).
    bool Step(size_t bytes);
    bool Failed() const { return failed_; }
    bool Done() const { return done_; }
    // The whole picture once done (nullptr before, or when the file failed; logged once).
    SpritePtr Take();

private:
    struct Reader;
    friend struct Reader;
    void Fail(const char* why);

    std::string name_;
    const unsigned char* data_;
    size_t size_;
    size_t fed_ = 0;
    Reader* reader_ = nullptr;
    bool failed_ = false;
    bool done_ = false;
};

}  // namespace engine
