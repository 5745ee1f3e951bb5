/*
 * Writes analytics calls as JSON lines to two append-only files, one for events and one for user
 * properties. Each call builds an ordered object, stamps it through Now() and hands the text to
 * AppendLine(), which opens the file at its first line and flushes after every line. A write
 * failure is logged and closes the stream, so the next call starts with a new attempt to open it.
 */
#include "platform/DesktopAnalyticsPlugin.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace platform {

// Both paths are built from dir_, so dir_ has to stay declared before them in the class.
DesktopAnalyticsPlugin::DesktopAnalyticsPlugin(std::string dataDir, Clock clock)
    : dir_(std::move(dataDir) + "/analytics"),
      eventsPath_(dir_ + "/events.jsonl"),
      propertiesPath_(dir_ + "/properties.jsonl"),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

std::string DesktopAnalyticsPlugin::Now() const {
    using namespace std::chrono;
    // Rounding down to whole days leaves the time of day in UTC: 90,061,007 ms is one day plus
    // 3,661,007 ms, printed as 01:01:01.007. The finished text has 24 characters, well within the
    // buffer.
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

void DesktopAnalyticsPlugin::AppendLine(std::ofstream& out, const std::string& path, const std::string& line) {
    // The file stays open between lines: making the folder, opening and closing for every
    // event cost a save of a big room (one event a piece) most of its time.
    if (!out.is_open()) {
        // The error code is not examined: if the folder cannot be made, opening fails and the
        // check after the write reports it. Append mode keeps the lines of earlier runs.
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        out.open(path, std::ios::app | std::ios::binary);
    }
    out << line << '\n';
    out.flush();  // each line is in the file at once, for whoever reads it during the run
    if (!out) {
        spdlog::error("analytics: cannot append to {}", path);
        out.close();  // the next line tries to open it again
        out.clear();
    }
}

std::string DesktopAnalyticsPlugin::getOnlineParamByKey(const std::string&) { return {}; }

// An empty object stands in for the properties, so such a line still has "params".
void DesktopAnalyticsPlugin::onNewEvent(const std::string& eventId) { onNewEvent(eventId, "{}"); }

void DesktopAnalyticsPlugin::onNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    nlohmann::ordered_json line;
    line["event"] = eventId;
    // Parsing without exceptions: bad text gives a discarded value, and the event is still
    // recorded with its raw text.
    auto params = nlohmann::ordered_json::parse(jsonProperties, nullptr, false);
    if (params.is_discarded()) {
        spdlog::error("analytics: properties of {} are not JSON, kept as text", eventId);
        line["params"] = jsonProperties;
    } else {
        line["params"] = std::move(params);
    }
    line["time"] = Now();
    // dump() without indentation escapes line breaks inside strings, so one event stays one line.
    AppendLine(events_, eventsPath_, line.dump());
}

void DesktopAnalyticsPlugin::setUserProperty(const std::string& key, const std::string& value) {
    AppendLine(properties_, propertiesPath_, nlohmann::ordered_json{{"method", "setUserProperty"}, {"key", key}, {"value", value},
                                                      {"time", Now()}}
                                    .dump());
}

// Has no key; "method" tells these lines apart from those of the other setters.
void DesktopAnalyticsPlugin::setAfSource(const std::string& value) {
    AppendLine(properties_, propertiesPath_,
               nlohmann::ordered_json{{"method", "setAfSource"}, {"value", value}, {"time", Now()}}.dump());
}

void DesktopAnalyticsPlugin::setChannelAB(const std::string& value) {
    AppendLine(properties_, propertiesPath_,
               nlohmann::ordered_json{{"method", "setChannelAB"}, {"value", value}, {"time", Now()}}.dump());
}

}  // namespace platform
