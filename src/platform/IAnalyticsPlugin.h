#pragma once
// The partner analytics plug-in of the app's Android side: static methods of one class.
#include <string>

namespace platform {

class IAnalyticsPlugin {
public:
    virtual ~IAnalyticsPlugin() = default;
    // "getOnlineParamByKey": an online parameter of the analytics back end.
    virtual std::string getOnlineParamByKey(const std::string& key) = 0;
    // "onNewEvent" without properties.
    virtual void onNewEvent(const std::string& eventId) = 0;
    // "onNewEvent" with a JSON object text of properties.
    virtual void onNewEvent(const std::string& eventId, const std::string& jsonProperties) = 0;
    // "setUserProperty".
    virtual void setUserProperty(const std::string& key, const std::string& value) = 0;
    // "setAfSource": the install's attribution source.
    virtual void setAfSource(const std::string& value) = 0;
    // "setChannelAB".
    virtual void setChannelAB(const std::string& value) = 0;
};

}  // namespace platform
