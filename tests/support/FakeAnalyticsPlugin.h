#pragma once
// Test double of the analytics plug-in: remembers every call in order.
#include <string>
#include <vector>

#include "platform/IAnalyticsPlugin.h"

namespace platform {

class FakeAnalyticsPlugin : public IAnalyticsPlugin {
public:
    struct Call {
        std::string method;  // plug-in method name, e.g. "onNewEvent"
        std::string first;   // event id or key or value
        std::string second;  // JSON properties or value (empty when none)
    };

    std::string getOnlineParamByKey(const std::string& key) override {
        calls.push_back({"getOnlineParamByKey", key, {}});
        return onlineParam;
    }
    void onNewEvent(const std::string& eventId) override { calls.push_back({"onNewEvent", eventId, {}}); }
    void onNewEvent(const std::string& eventId, const std::string& json) override {
        calls.push_back({"onNewEvent", eventId, json});
    }
    void setUserProperty(const std::string& key, const std::string& value) override {
        calls.push_back({"setUserProperty", key, value});
    }
    void setAfSource(const std::string& value) override { calls.push_back({"setAfSource", value, {}}); }
    void setChannelAB(const std::string& value) override { calls.push_back({"setChannelAB", value, {}}); }

    // The "onNewEvent" calls only.
    std::vector<Call> Events() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.method == "onNewEvent") out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    std::string onlineParam;  // what getOnlineParamByKey answers
};

}  // namespace platform
