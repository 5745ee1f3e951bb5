#pragma once
// Starts the crash reporter at start-up.
#include <memory>

#include "core/SingleTon.h"
#include "platform/ICrashReporter.h"

class CrashReporterInit : public SingleTon<CrashReporterInit> {
public:
    // The platform's reporter to start.
    void SetReporter(std::unique_ptr<platform::ICrashReporter> reporter) { reporter_ = std::move(reporter); }
    // Debug mode off, exception handler on.
    void Init();
    platform::ICrashReporter* Reporter() const { return reporter_.get(); }

private:
    std::unique_ptr<platform::ICrashReporter> reporter_;
};
