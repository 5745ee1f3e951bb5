#pragma once
// The secondary analytics service started beside the partner plug-in.
#include <functional>
#include <string>

namespace platform {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };

// Readable name of a status, for the log line.
const char* DependencyStatusName(DependencyStatus status);

class ISecondaryAnalytics {
public:
    virtual ~ISecondaryAnalytics() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Checks the service's dependencies; `done` is called later, on the main loop (Update).
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Creates the service's default app instance.
    virtual void CreateDefaultApp() = 0;
    // Main-loop step: delivers a finished check.
    virtual void Update() = 0;
};

}  // namespace platform
