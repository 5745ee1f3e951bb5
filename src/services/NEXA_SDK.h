#pragma once
// The main analytics provider: adds the day counters "_day" and "user_day" to every event,
// writes the parameters as a JSON object in their order and hands it to UnitedSDKManager.
// It also runs the 1-second foreground ticker behind "app_run".
#include <chrono>
#include <functional>
#include <string>

#include "engine/motion/Tween.h"
#include "services/IAnalytics.h"

class NEXA_SDK : public IAnalytics {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `utcNow` gives the current UTC time (the system clock when empty).
    explicit NEXA_SDK(Clock utcNow = {});
    ~NEXA_SDK() override;

    // Day counters, ticker, plug-in holder, then "app_open".
    void InitAnalytics() override;
    void SetProperty(const std::string& key, const std::string& value) override;
    void OnNewEvent(const std::string& eventId) override;
    void OnNewEvent(const std::string& eventId, const EventParams& dic) override;
    void OnNewEvent(const std::string& eventId, const std::string& key, const EventValue& value) override;
    void SendRunTime() override;
    std::string GetOnlineParamsByKey(const std::string& key) override;
    void SetAfSource(const std::string& value) override;
    void SetChannelAB(const std::string& value) override;
    // The JSON object text of `params` followed by the day counters.
    std::string Serialise(const EventParams& params) const;

    std::string registerDate;  // first launch, UTC+8 text ("registerDate")
    std::string lastOpenDate;  // "lastOpenDate"; stays equal to registerDate
    int targetDay = 1;         // "_day": 1 + whole days since the first launch
    int userDay = 1;           // "user_day": 2 once a whole day has passed, else 1

    static constexpr float kTickSeconds = 1.0f;     // ticker interval
    static constexpr double kRunTimeSeconds = 20.0; // foreground seconds per "app_run"

private:
    void InitDayCounters();
    // One ticker step: a foreground second more.
    void Tick();

    Clock utcNow_;
    // The endless 1-second timer; it runs in game time, so only in the foreground.
    engine::TweenPtr ticker_;
};
