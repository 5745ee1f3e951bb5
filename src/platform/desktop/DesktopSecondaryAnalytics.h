#pragma once
// Desktop stand-in for the secondary analytics service: its dependencies are always there;
// the check answers on the next main-loop step, as the real one answers asynchronously.
#include "platform/ISecondaryAnalytics.h"

namespace platform {

class DesktopSecondaryAnalytics : public ISecondaryAnalytics {
public:
    // `status` is what the check reports (tests pick a failure).
    explicit DesktopSecondaryAnalytics(DependencyStatus status = DependencyStatus::Available) : status_(status) {}

    void SetAnalyticsCollectionEnabled(bool enabled) override { collecting_ = enabled; }
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override { pending_ = std::move(done); }
    void CreateDefaultApp() override { appCreated_ = true; }
    void Update() override;

    bool Collecting() const { return collecting_; }
    bool AppCreated() const { return appCreated_; }

private:
    DependencyStatus status_;
    std::function<void(DependencyStatus)> pending_;
    bool collecting_ = false;
    bool appCreated_ = false;
};

}  // namespace platform
