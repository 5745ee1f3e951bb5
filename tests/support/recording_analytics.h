#pragma once
// An analytics provider that records events instead of sending them.
#include <memory>
#include <string>
#include <vector>

#include "services/AnalyticsController.h"
#include "services/IAnalytics.h"

// Records analytics events instead of sending them.
class RecordingAnalytics : public IAnalytics {
public:
    struct Event {
        std::string id;
        EventParams params;
    };
    void InitAnalytics() override {}
    void SetProperty(const std::string&, const std::string&) override {}
    void OnNewEvent(const std::string& id) override { events->push_back({id, {}}); }
    void OnNewEvent(const std::string& id, const EventParams& dic) override { events->push_back({id, dic}); }
    void OnNewEvent(const std::string& id, const std::string& key, const EventValue& value) override {
        events->push_back({id, {{key, value}}});
    }
    void SendRunTime() override {}
    std::string GetOnlineParamsByKey(const std::string&) override { return {}; }
    void SetAfSource(const std::string&) override {}
    void SetChannelAB(const std::string&) override {}
    std::shared_ptr<std::vector<Event>> events = std::make_shared<std::vector<Event>>();
};

// Installs a recording provider as the live analytics; returns its event list.
inline std::shared_ptr<std::vector<RecordingAnalytics::Event>> InstallRecordingAnalytics() {
    auto a = std::make_unique<RecordingAnalytics>();
    auto events = a->events;
    AnalyticsController::Instance().analyticsInstance = std::move(a);
    return events;
}
