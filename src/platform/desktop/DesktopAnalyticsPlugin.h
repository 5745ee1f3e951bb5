#pragma once
// Desktop stand-in for the analytics plug-in: every event becomes one JSON line in
// <dataDir>/analytics/events.jsonl ({"event", "params" in their order, "time"}), so a
// scripted run can be checked afterwards. User-property calls go to properties.jsonl.
// Lines are written out at the end of each frame (engine::FrameEnd), not one by one. Each
// file is bounded: past kRotateAtBytes it becomes "<file>.1" and a new one starts.
#include <chrono>
#include <functional>
#include <string>

#include "engine/base/FrameEnd.h"
#include "platform/IAnalyticsPlugin.h"
#include "platform/LineFile.h"

namespace platform {

class DesktopAnalyticsPlugin : public IAnalyticsPlugin {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::size_t kRotateAtBytes = 4u << 20;
    // Writes below `dataDir`; `clock` stamps the lines (system clock when empty).
    explicit DesktopAnalyticsPlugin(std::string dataDir, Clock clock = {});
    ~DesktopAnalyticsPlugin() override;

    std::string getOnlineParamByKey(const std::string& key) override;
    void onNewEvent(const std::string& eventId) override;
    void onNewEvent(const std::string& eventId, const std::string& jsonProperties) override;
    void setUserProperty(const std::string& key, const std::string& value) override;
    void setAfSource(const std::string& value) override;
    void setChannelAB(const std::string& value) override;

    // Path of the events file.
    const std::string& EventsPath() const { return events_.Path(); }
    // Writes the waiting lines now (a failure is logged; the lines wait for the next try).
    void Flush();

private:
    std::string Now() const;
    void Flush(LineFile& file);

    LineFile events_, properties_;  // opened, with their folder, at their first flush
    Clock clock_;
    engine::FrameEnd::Id frameEnd_;
};

}  // namespace platform
