#include "core/RemoteConfigDriver.h"

#include "engine/Guard.h"
#include "engine/World.h"
#include "services/CommonConfig.h"

RemoteConfigDriver::RemoteConfigDriver(const platform::BuildConfig& build)
    : config_(std::make_unique<CommonConfig>(build)) {}

RemoteConfigDriver::~RemoteConfigDriver() = default;

void RemoteConfigDriver::Start() {
    engine::Guard("remote configuration start", [&] { config_->Start(); });
}

void RemoteConfigDriver::Update() {
    engine::Guard("remote configuration", [&] { config_->Update(); });
}
