#pragma once
// The analytics provider behind AnalyticsController.
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One event parameter value: JSON number (int, or floating point written with a decimal
// part) or text.
using EventValue = std::variant<int, float, double, std::string>;
// Event parameters in the order they are sent.
using EventParams = std::vector<std::pair<std::string, EventValue>>;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void InitAnalytics() = 0;
    virtual void SetProperty(const std::string& key, const std::string& value) = 0;
    virtual void OnNewEvent(const std::string& eventId) = 0;
    virtual void OnNewEvent(const std::string& eventId, const EventParams& dic) = 0;
    virtual void OnNewEvent(const std::string& eventId, const std::string& key, const EventValue& value) = 0;
    // Sends the foreground time counted so far ("app_run").
    virtual void SendRunTime() = 0;
    virtual std::string GetOnlineParamsByKey(const std::string& key) = 0;
    // The install's attribution source ("organic" or a media source).
    virtual void SetAfSource(const std::string& value) = 0;
    virtual void SetChannelAB(const std::string& value) = 0;
    // Main-loop step for the provider's own timers (`dt` game seconds).
    virtual void Update(float /*dt*/) {}
};
