/*
 * Switches on the platform's crash reporter; SetReporter must come before Init, which otherwise
 * only warns.
 */
#include "services/CrashReporterInit.h"

#include <spdlog/spdlog.h>

void CrashReporterInit::Init() {
    if (!reporter_) {
        spdlog::warn("CrashReporterInit: no crash reporter on this platform");
        return;
    }
    reporter_->SetDebug(false);
    reporter_->EnableExceptionHandler(true);
}
