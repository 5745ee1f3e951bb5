#pragma once
// Desktop crash reporter: on a fatal signal or an uncaught exception it appends a record to
// <dataDir>/crash.log and lets the process die as it would have. The signal handler does
// only async-signal-safe work (open, write, backtrace_symbols_fd), on buffers made in advance.
// Each record names the game's version and the program's build id, so its frames (function
// names where the program exports them, offsets otherwise) can be matched to the build.
#include <string>

#include "platform/ICrashReporter.h"

namespace platform {

class DesktopCrashReporter : public ICrashReporter {
public:
    explicit DesktopCrashReporter(std::string dataDir, std::string version = "");
    ~DesktopCrashReporter() override;

    void SetDebug(bool debug) override { debug_ = debug; }
    // Installs (or removes) the process-wide handlers; one reporter owns them at a time.
    void EnableExceptionHandler(bool enable) override;

    // Where the records go.
    const std::string& LogPath() const { return path_; }
    // The GNU build id of the running program in hex; empty when it has none.
    static std::string ProgramBuildId();

private:
    std::string path_;
    std::string version_;
    bool debug_ = false;
    bool installed_ = false;
};

}  // namespace platform
