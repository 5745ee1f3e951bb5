#pragma once
// Desktop stand-in for the analytics plug-in: every event becomes one JSON line in
// <dataDir>/analytics/events.jsonl ({"event", "params" in their order, "time"}), so a
// scripted run can be checked afterwards. User-property calls go to properties.jsonl.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/IAnalyticsPlugin.h"

namespace platform {

class DesktopAnalyticsPlugin : public IAnalyticsPlugin {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Writes below `dataDir`; `clock` stamps the lines (system clock when empty).
    explicit DesktopAnalyticsPlugin(std::string dataDir, Clock clock = {});

    std::string getOnlineParamByKey(const std::string& key) override;
    void onNewEvent(const std::string& eventId) override;
    void onNewEvent(const std::string& eventId, const std::string& jsonProperties) override;
    void setUserProperty(const std::string& key, const std::string& value) override;
    void setAfSource(const std::string& value) override;
    void setChannelAB(const std::string& value) override;

    // Path of the events file.
    const std::string& EventsPath() const { return eventsPath_; }

private:
    void AppendLine(std::ofstream& out, const std::string& path, const std::string& line);
    std::string Now() const;

    std::string dir_;
    std::string eventsPath_;
    std::string propertiesPath_;
    std::ofstream events_, properties_;  // opened at their first line
    Clock clock_;
};

}  // namespace platform
