#pragma once
// Registers saved pictures with the device's media library so the gallery shows them.
#include <string>
#include <vector>

namespace platform {

class IMediaScanner {
public:
    virtual ~IMediaScanner() = default;
    // May throw; callers swallow failures.
    virtual void ScanFile(const std::vector<std::string>& paths) = 0;
};

}  // namespace platform
