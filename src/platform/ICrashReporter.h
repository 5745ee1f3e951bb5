#pragma once
// The crash reporter: records fatal errors so they can be looked at later.
#include <memory>
#include <string>

namespace platform {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    // Verbose reporter logging.
    virtual void SetDebug(bool debug) = 0;
    // Catch fatal signals and uncaught exceptions.
    virtual void EnableExceptionHandler(bool enable) = 0;
};

// The platform's reporter, keeping its records under `dataDir`.
std::unique_ptr<ICrashReporter> MakeCrashReporter(const std::string& dataDir);

}  // namespace platform
