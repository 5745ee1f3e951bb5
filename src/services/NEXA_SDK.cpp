/*
 * Turns analytics calls into JSON event texts and hands them to the static functions of
 * UnitedSDKManager. InitAnalytics comes first: it works out the two day counters from dates kept
 * in LocalPrefs, starts a ticker and sends the opening event. Each event overload goes through
 * Serialise, which appends the counters. The ticker adds up seconds in GameData and sends them as
 * a run-time event when the limit is reached.
 */
#include "services/NEXA_SDK.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/Tools.h"
#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "services/DateText.h"
#include "services/NEXASDKManager.h"
#include "services/UnitedSDKManager.h"

namespace {

constexpr const char* kRegisterDate = "registerDate";
constexpr const char* kLastOpenDate = "lastOpenDate";

// A float keeps its own shortest digits (1.0166666, not 1.0166666269302368).
// (The fewest %g digits that read back as the same float: what to_chars gives, also where
// the library has no floating-point to_chars.)
double ShortestDouble(float f) {
    char buf[32];
    // Nine significant digits are enough to bring back any finite float, so the loop can stop
    // there; 0.1f already matches with one digit and gives the double 0.1.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

nlohmann::ordered_json ToJson(const EventValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, float>) return ShortestDouble(x);
            else return x;
        },
        v);
}

}  // namespace

NEXA_SDK::NEXA_SDK(Clock utcNow)
    : utcNow_(utcNow ? std::move(utcNow) : Clock([] { return std::chrono::system_clock::now(); })) {}

NEXA_SDK::~NEXA_SDK() {
    // The ticker's callback uses this object, so it must be stopped before the object goes.
    if (ticker_) ticker_->Kill();
}

void NEXA_SDK::InitAnalytics() {
    // The counters must be ready before "app_open", which already carries them.
    InitDayCounters();
    if (ticker_) ticker_->Kill();
    ticker_ = Tools::Instance().RepeatInterval(-1, kTickSeconds, [this] { Tick(); });
    NEXASDKManager::Instance().InitNEXASDK();
    OnNewEvent("app_open");
}

void NEXA_SDK::InitDayCounters() {
    LocalPrefs& prefs = LocalPrefs::Instance();
    registerDate = prefs.GetString(kRegisterDate, "");
    lastOpenDate = prefs.GetString(kLastOpenDate, "");
    const auto now = utcNow_();

    auto registered = datetext::ParseUtc8(registerDate);
    if (!registerDate.empty() && !registered) {
        // Only this code writes the text, so this is damage: count from today as a fresh install.
        spdlog::error("analytics: stored registerDate '{}' is unreadable, day counters restart today", registerDate);
        // Clearing the text sends the damaged case through the fresh-install branch below.
        registerDate.clear();
    }
    if (registerDate.empty()) {
        registerDate = lastOpenDate = datetext::FormatUtc8(now);
        prefs.SetString(kRegisterDate, registerDate);
        prefs.SetString(kLastOpenDate, lastOpenDate);
        // Read back so that registered holds a value for the day counts below.
        registered = datetext::ParseUtc8(registerDate);
    }
    auto lastOpen = datetext::ParseUtc8(lastOpenDate);
    if (!lastOpen) {
        if (!lastOpenDate.empty())
            spdlog::error("analytics: stored lastOpenDate '{}' is unreadable, using registerDate", lastOpenDate);
        lastOpenDate = registerDate;
        lastOpen = registered;
    }
    if (datetext::WholeDays(*lastOpen, now) >= 1) {
        userDay += 1;
        prefs.SetString(kLastOpenDate, lastOpenDate);
    }
    // A first launch 3 days and 5 hours ago gives 3 whole days, so "_day" is 4; within the first
    // 24 hours, or with the clock set back before the first launch, it is 1.
    targetDay += static_cast<int>(datetext::WholeDays(*registered, now));
}

void NEXA_SDK::Tick() {
    GameData& game = CommonData::Instance().GameData();
    game.OnLineTime += 1;
    if (game.OnLineTime >= kRunTimeSeconds) SendRunTime();
}

void NEXA_SDK::SendRunTime() {
    GameData& game = CommonData::Instance().GameData();
    // The event takes the seconds before the reset, so none are lost when the next count starts
    // from zero.
    OnNewEvent("app_run", "_duration", game.OnLineTime);
    game.OnLineTime = 0;
}

std::string NEXA_SDK::Serialise(const EventParams& params) const {
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) obj[key] = ToJson(value);
    // Set after the parameters, so a parameter of the same name is overwritten in its place. One
    // parameter "a" with value 5 on the first day gives {"a":5,"_day":1,"user_day":1}.
    obj["_day"] = targetDay;
    obj["user_day"] = userDay;
    // A text parameter with broken UTF-8 still goes out, with U+FFFD in place of the bad bytes.
    return obj.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NEXA_SDK::OnNewEvent(const std::string& eventId) { UnitedSDKManager::OnNewEvent(eventId, Serialise({})); }

void NEXA_SDK::OnNewEvent(const std::string& eventId, const EventParams& dic) {
    UnitedSDKManager::OnNewEvent(eventId, Serialise(dic));
}

void NEXA_SDK::OnNewEvent(const std::string& eventId, const std::string& key, const EventValue& value) {
    UnitedSDKManager::OnNewEvent(eventId, Serialise({{key, value}}));
}

// Properties go out as plain text, without the day counters.
void NEXA_SDK::SetProperty(const std::string& key, const std::string& value) {
    UnitedSDKManager::SetUserProperty(key, value);
}

std::string NEXA_SDK::GetOnlineParamsByKey(const std::string& key) {
    return UnitedSDKManager::GetOnlineParamsByKey(key);
}

void NEXA_SDK::SetAfSource(const std::string& value) { UnitedSDKManager::setAfSource(value); }

void NEXA_SDK::SetChannelAB(const std::string& value) { UnitedSDKManager::setChannelAB(value); }
