#pragma once
// Holder of the long-lived "NEXASDKManager" object that carries the UnitedSDKManager
// component; it survives scene loads because it lives as long as the process.
#include <memory>

#include "core/SingleTon.h"
#include "services/UnitedSDKManager.h"

class NEXASDKManager : public SingleTon<NEXASDKManager> {
public:
    // Name of the holder object.
    static constexpr const char* kNodeName = "NEXASDKManager";

    // Makes sure the holder carries a UnitedSDKManager.
    void InitNEXASDK();
    // The carried component, or nullptr before InitNEXASDK.
    UnitedSDKManager* Manager() const { return manager_.get(); }

private:
    std::unique_ptr<UnitedSDKManager> manager_;
};
