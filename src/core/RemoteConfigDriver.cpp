/*
 * Starts the configuration client once, then updates it from a coroutine at each end of frame.
 */
#include "core/RemoteConfigDriver.h"

#include "engine/base/Guard.h"
#include "services/CommonConfig.h"

RemoteConfigDriver::RemoteConfigDriver(const platform::BuildConfig& build)
    : config_(std::make_unique<CommonConfig>(build)) {}

// Defined here because unique_ptr's deleter needs the complete CommonConfig, which the header only
// declares.
RemoteConfigDriver::~RemoteConfigDriver() = default;

void RemoteConfigDriver::Start() {
    engine::Guard("remote configuration start", [&] { config_->Start(); });
    StartCoroutine(Poll());
}

engine::Routine RemoteConfigDriver::Poll() {
    for (;;) {
        co_await engine::EndOfFrame{};
        engine::Guard("remote configuration", [&] { config_->Update(); });
    }
}
