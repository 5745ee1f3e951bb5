#pragma once
// Scene component that owns the remote-configuration client: starts its fetch when the
// scene starts and polls it every frame.
#include <memory>

#include "engine/Component.h"
#include "platform/BuildConfig.h"

class CommonConfig;

class RemoteConfigDriver : public engine::Behaviour {
public:
    explicit RemoteConfigDriver(const platform::BuildConfig& build);
    ~RemoteConfigDriver() override;
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<CommonConfig> config_;
};
