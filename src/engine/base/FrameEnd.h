#pragma once
// Writes held back during a frame and put out once at its end: buffered log lines, the
// preference store's changes. Their owners register a flush here; the world runs every
// flush after each frame, when the app loses focus and when it ends. Process-wide, as the
// owners (the log, the store) outlive any one world.
#include <cstdint>
#include <functional>

namespace engine {

// How lasting a flush must be.
enum class FlushKind {
    Frame,    // end of a frame: on disk for any reader, surviving a crash of the app
    Lasting,  // focus loss, quit: also through a power loss where the owner can sync
};

class FrameEnd {
public:
    using Id = uint64_t;
    // Registers `flush`; it runs until Remove(id).
    static Id Add(std::function<void(FlushKind)> flush);
    static void Remove(Id id);
    // Runs every registered flush (an exception is logged, the others still run). A flush
    // that starts another run (through a log line, say) does not run twice.
    static void Run(FlushKind kind);
};

}  // namespace engine
