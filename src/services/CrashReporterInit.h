#pragma once
// Starts the crash reporter at start-up.
#include <memory>

#include "core/SingleTon.h"
#include "platform/ICrashReporter.h"

class CrashReporterInit : public SingleTon<CrashReporterInit> {
public:
    // The platform's reporter to start.
    void SetReporter(std::shared_ptr<platform::ICrashReporter> reporter) { reporter_ = std::move(reporter); }
    // Debug mode off, exception handler on (already on when the program installed it first).
    void Init();
    platform::ICrashReporter* Reporter() const { return reporter_.get(); }

private:
    std::shared_ptr<platform::ICrashReporter> reporter_;
};
