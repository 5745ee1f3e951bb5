#pragma once
// Desktop crash reporter: on a fatal signal or an uncaught exception it appends a record to
// <dataDir>/crash.log and lets the process die as it would have. The signal handler does
// only async-signal-safe work (open, write, backtrace_symbols_fd), on buffers made in advance.
#include <string>

#include "platform/ICrashReporter.h"

namespace platform {

class DesktopCrashReporter : public ICrashReporter {
public:
    explicit DesktopCrashReporter(std::string dataDir);
    ~DesktopCrashReporter() override;

    void SetDebug(bool debug) override { debug_ = debug; }
    // Installs (or removes) the process-wide handlers; one reporter owns them at a time.
    void EnableExceptionHandler(bool enable) override;

    // Where the records go.
    const std::string& LogPath() const { return path_; }

private:
    std::string path_;
    bool debug_ = false;
    bool installed_ = false;
};

}  // namespace platform
