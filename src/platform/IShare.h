#pragma once
// The share sheet: hands a saved picture to other apps.
#include <string>

namespace platform {

class IShare {
public:
    virtual ~IShare() = default;
    virtual void ShareImage(const std::string& filePath, const std::string& title, const std::string& shareUrl) = 0;
};

}  // namespace platform
