/*
 * Turns analytics calls into JSON lines stamped with UTC time and queues them in two line files,
 * one for events and one for user properties. The queued lines are written out by a frame-end hook
 * registered in the constructor, and once more by the destructor. Both files go through the same
 * flush helper, which logs failures.
 */
#include "platform/desktop/DesktopAnalyticsPlugin.h"

#include <cstdio>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace platform {

// frameEnd_ is declared last, so the hook capturing this is registered only once both files and
// the clock exist.
DesktopAnalyticsPlugin::DesktopAnalyticsPlugin(std::string dataDir, Clock clock)
    : events_(dataDir + "/analytics/events.jsonl", LineFile::Mode::Append, {kRotateAtBytes, true}),
      properties_(dataDir + "/analytics/properties.jsonl", LineFile::Mode::Append, {kRotateAtBytes, true}),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      frameEnd_(engine::FrameEnd::Add([this](engine::FlushKind) { Flush(); })) {}

DesktopAnalyticsPlugin::~DesktopAnalyticsPlugin() {
    // The hook goes first because it holds this; the flush after it covers lines appended since
    // the last frame end.
    engine::FrameEnd::Remove(frameEnd_);
    Flush();
}

void DesktopAnalyticsPlugin::Flush() {
    Flush(events_);
    Flush(properties_);
}

void DesktopAnalyticsPlugin::Flush(LineFile& file) {
    // Read before flushing, so a failed flush is logged only if lines were waiting for it.
    const bool wasWaiting = file.Waiting() > 0;
    if (!file.Flush() && wasWaiting) spdlog::error("analytics: cannot append to {}: {}", file.Path(), file.Error());
    if (const auto dropped = file.TakeDroppedBytes())
        spdlog::error("analytics: {} could not be written; {} bytes of older lines were given up", file.Path(), dropped);
}

std::string DesktopAnalyticsPlugin::Now() const {
    using namespace std::chrono;
    // Flooring keeps the time of day non-negative even before 1970. A clock 1500 ms past the epoch
    // gives 1970-01-01T00:00:01.500Z.
    const auto t = floor<milliseconds>(clock_());
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()), int(hms.subseconds().count()));
    return buf;
}

std::string DesktopAnalyticsPlugin::getOnlineParamByKey(const std::string&) { return {}; }

void DesktopAnalyticsPlugin::onNewEvent(const std::string& eventId) { onNewEvent(eventId, "{}"); }

void DesktopAnalyticsPlugin::onNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    // The game hands over the compact object its serialiser wrote: checked, it goes into the
    // line as it is instead of being read and written again. Anything else is read and
    // written out compact; text that is not JSON at all is kept as a string.
    std::string params;
    if (!jsonProperties.empty() && jsonProperties.front() == '{' && nlohmann::json::accept(jsonProperties)) {
        params = jsonProperties;
    } else {
        // With exceptions off, bad text yields a discarded value instead of a throw. For example,
        // [1, 2] is stored as [1,2], while a bare abc becomes the string "abc".
        auto parsed = nlohmann::ordered_json::parse(jsonProperties, nullptr, false);
        if (parsed.is_discarded()) {
            spdlog::error("analytics: properties of {} are not JSON, kept as text", eventId);
            params = nlohmann::ordered_json(jsonProperties).dump();
        } else {
            params = parsed.dump();
        }
    }
    std::string line = R"({"event":)";
    // dump() adds the quotes and escapes the id, so a quote or newline in it can't break the line.
    line += nlohmann::ordered_json(eventId).dump();
    line += R"(,"params":)";
    line += params;
    line += R"(,"time":")";
    line += Now();
    line += "\"}";
    events_.Append(line);
}

void DesktopAnalyticsPlugin::setUserProperty(const std::string& key, const std::string& value) {
    // Each inner pair starts with a string, so nlohmann builds an object, and the ordered type
    // keeps the keys as listed.
    properties_.Append(nlohmann::ordered_json{{"method", "setUserProperty"}, {"key", key}, {"value", value},
                                                      {"time", Now()}}
                                    .dump());
}

void DesktopAnalyticsPlugin::setAfSource(const std::string& value) {
    properties_.Append(
        nlohmann::ordered_json{{"method", "setAfSource"}, {"value", value}, {"time", Now()}}.dump());
}

void DesktopAnalyticsPlugin::setChannelAB(const std::string& value) {
    properties_.Append(
        nlohmann::ordered_json{{"method", "setChannelAB"}, {"value", value}, {"time", Now()}}.dump());
}

}  // namespace platform
