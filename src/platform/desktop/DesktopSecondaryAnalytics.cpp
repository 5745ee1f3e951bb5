/*
 * Turns the dependency status into a name and delivers the stored status to the waiting callback
 * from Update().
 */
#include "platform/desktop/DesktopSecondaryAnalytics.h"

namespace platform {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "Unknown";
}

void DesktopSecondaryAnalytics::Update() {
    if (!pending_) return;
    // The callback is taken out and the slot emptied before the call, so a check requested from
    // inside it stays pending for the next Update().
    auto done = std::move(pending_);
    pending_ = nullptr;
    done(status_);
}

}  // namespace platform
