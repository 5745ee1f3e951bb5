#pragma once
// Scene component that owns the remote-configuration client: starts its fetch when the
// scene starts and polls it at the end of every frame.
#include <memory>

#include "engine/motion/Routine.h"
#include "engine/scene/Component.h"
#include "platform/BuildConfig.h"

class CommonConfig;

class RemoteConfigDriver : public engine::Behaviour {
public:
    explicit RemoteConfigDriver(const platform::BuildConfig& build);
    ~RemoteConfigDriver() override;
    void Start() override;

private:
    // Polls after the frame's timers: a request that ends in the frame the completion
    // timer ends in is parsed after the timer has looked, so the timer's view of
    // `isSucceed` does not depend on which of the two came first within the frame.
    engine::Routine Poll();

    std::unique_ptr<CommonConfig> config_;
};
