/*
 * Creates the UnitedSDKManager on the first call; later calls keep it.
 */
#include "services/NEXASDKManager.h"

void NEXASDKManager::InitNEXASDK() {
    if (!manager_) manager_ = std::make_unique<UnitedSDKManager>();
}
