#pragma once
// Starts the install-attribution SDK and turns its conversion data into the user group
// (organic or bought) and the attribution source reported to analytics.
#include <functional>
#include <string>

#include "platform/IAttribution.h"

class AttributionInit : public platform::IConversionListener {
public:
    // `sdk` must outlive this component; `realtimeSinceStartup` gives seconds since app start.
    AttributionInit(platform::IAttribution& sdk, std::function<double()> realtimeSinceStartup);
    ~AttributionInit() override;
    AttributionInit(const AttributionInit&) = delete;
    AttributionInit& operator=(const AttributionInit&) = delete;

    // Before the first frame: debug flag, init with the keys (and this as listener), host, start.
    void Start();

    void onConversionDataSuccess(const nlohmann::ordered_json& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const nlohmann::ordered_json& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    std::string devKey;  // account key of the attribution service: secret, never logged
    std::string appID;   // the app's store identifier
    std::string host;    // the service's standard host
    bool isDebug = false;
    bool getConversionData = true;

private:
    platform::IAttribution& sdk_;
    std::function<double()> realtime_;
};
