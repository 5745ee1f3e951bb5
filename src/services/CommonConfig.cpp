/*
 * Fetches the remote settings over HTTP with a limited number of attempts and keeps the entries
 * meant for this build as rows of strings. Start sends the first request; Update polls it and
 * passes a finished one to OnResponse, which hands the body to Parse or asks NextAttempt for
 * another try. Parse fills the map that the row getters read, sets isSucceed and broadcasts
 * ConfigComplete. A timer set in Start broadcasts the same event if isSucceed is still false when
 * it ends, so listeners get a signal even when no usable reply comes.
 */
#include "services/CommonConfig.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/EventCenter.h"
#include "core/Tools.h"
#include "engine/base/Guard.h"
#include "engine/base/JsonLimits.h"
#include "platform/desktop/NetworkReachability.h"
#include "services/BackslashUnescape.h"
#include "services/CommonConfigRows.h"
#include "services/CurrentBundleVersion.h"

namespace {

CommonConfig* g_instance = nullptr;

// Split on every `sep`; an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// A member's text: strings as they are, numbers and bools as written.
std::optional<std::string> TextOf(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return v.dump();
    return std::nullopt;
}

// The "data" array as entries, or nothing when it is missing or has a malformed entry.
std::optional<std::vector<CommonConfigData>> ReadEntries(const nlohmann::json& doc) {
    if (!doc.is_object()) return std::nullopt;
    auto it = doc.find("data");
    if (it == doc.end() || !it->is_array()) return std::nullopt;
    std::vector<CommonConfigData> out;
    for (const auto& e : *it) {
        // The presence checks must come before the lookups below, because operator[] on a const
        // JSON object does not handle a missing key.
        if (!e.is_object() || !e.contains("configKey") || !e.contains("configValue")) return std::nullopt;
        auto key = TextOf(e["configKey"]);
        auto value = TextOf(e["configValue"]);
        // One null, array or object in either member rejects the whole list, so the caller never
        // stores part of it.
        if (!key || !value) return std::nullopt;
        out.push_back({*key, *value});
    }
    return out;
}

}  // namespace

CommonConfig::CommonConfig(const platform::BuildConfig& build)
    : baseUrl(build.configServer + kPath),
      projectId(build.projectId),
      ABTestKey(build.abTestKey),
      NaturalKey(build.naturalKey),
      BuyerKey(build.buyerKey),
      offline_(build.configServer.empty()) {
    g_instance = this;
    // GameData's interstitial gate reads its rows from whichever instance is live.
    if (!ConfigRows::Get()) ConfigRows::Install(std::make_shared<CommonConfigRows>());
}

CommonConfig::~CommonConfig() {
    // The timer's callback holds this object's address, so it must not outlive the object.
    if (timer_) timer_->Kill();
    // A newer instance may have taken the slot; it then stays registered.
    if (g_instance == this) g_instance = nullptr;
}

CommonConfig* CommonConfig::GetInstance() { return g_instance; }

void CommonConfig::Start() {
    spdlog::info("projectId:{}", projectId);
    url = baseUrl;
    if (auto at = url.find("{0}"); at != std::string::npos) url.replace(at, 3, projectId);
    NextAttempt();
    IsNetworkReachability();
    if (timer_) timer_->Kill();
    // Fires once. The time counts from Start and not per attempt, so with two attempts of up to 5
    // seconds each it can end before the second reply, which is then still parsed and announced.
    timer_ = Tools::Instance().RepeatInterval(1, static_cast<float>(defaultTimeout), [this] { OnTimeOut(); });
}

void CommonConfig::OnTimeOut() {
    if (isSucceed) return;
    spdlog::info("请求没有回来");
    BroadcastComplete();
}

void CommonConfig::Update() {
    if (auto response = http_.Poll()) OnResponse(*response);
}

void CommonConfig::NextAttempt() {
    if (offline_) {
        // Played as if there were no network: the defaults stay, the timer announces the end.
        spdlog::info("remote configuration is off: no request, using the built-in settings");
        defaultTryCount = 0;
        // An empty text does not parse, so isSucceed stays false and OnTimeOut will broadcast.
        Parse(std::string{});
        return;
    }
    // With the initial 2, the first two calls send a request and the third finds 0 and gives up.
    const int taken = defaultTryCount--;
    if (taken <= 0) {
        Parse(std::string{});
        return;
    }
    platform::HttpGetOptions options;
    options.timeoutSeconds = defaultTimeout;
    options.headers = {"Content-Type: application/json;charset=utf-8"};
    if (!http_.Start(url, options)) {
        spdlog::error("请求配置失败，responseCode:0");
        NextAttempt();
    }
}

void CommonConfig::OnResponse(const platform::HttpResponse& r) {
    // A 200 alone is not enough, since the status can arrive before the transfer breaks off.
    if (r.completed && r.status == 200) {
        // Unescaping has to precede parsing: the body {\"code\":200} turns into {"code":200},
        // which the JSON parser accepts.
        Parse(r.body.empty() ? r.body : UnescapeBackslashes(r.body));
        return;
    }
    // The status is what arrived, also when the transfer then failed (0: none).
    spdlog::error("请求配置失败，responseCode:{}", r.status);
    if (!r.error.empty()) spdlog::warn("config request: {}", r.error);
    NextAttempt();
}

void CommonConfig::Parse(const std::string& text) {
    std::string error;
    const nlohmann::json doc = engine::ParseJsonBounded(text, &error);
    // An unusable text leaves isSucceed and any stored map as they were, and does not lead to
    // another attempt.
    if (doc.is_discarded()) {
        if (!text.empty()) spdlog::warn("config response is not usable JSON ({}), keeping the defaults", error);
        return;
    }
    std::string code;
    // A code that is not a text or number is named by its kind: the reply is not ours to
    // dump (dumping recurses once per nesting level).
    if (doc.is_object() && doc.contains("code")) code = TextOf(doc["code"]).value_or(doc["code"].type_name());
    // This is only logged: entries that come with another code are still read. The number 200 and
    // the text "200" both pass, and a missing code compares as an empty text.
    if (code != "200") spdlog::error("配置获取失败，错误码：{}", code);

    if (auto entries = ReadEntries(doc)) {
        // Starts from an empty map, so rows of an earlier reply do not mix with the new ones.
        commonConfigDataDic_.emplace();
        for (const CommonConfigData& e : *entries) {
            // The whole part before the first underscore must match: "1927_ab" is kept, "19270_ab"
            // is skipped.
            if (Split(e.configKey, '_').front() != CurrentBundleVersion::version) continue;
            if (commonConfigDataDic_->contains(e.configKey)) {
                // A repeated key ends the read; what came before it stays.
                spdlog::error("配置解析失败，请检查配置格式");
                break;
            }
            commonConfigDataDic_->insert_or_assign(e.configKey, Split(e.configValue, ','));
        }
    } else {
        spdlog::error("配置解析失败，请检查配置格式");
    }

    // Set also when the entry list was rejected, which keeps the timer from broadcasting later.
    // The map is filled before the broadcast so that listeners can read their rows at once.
    isSucceed = true;
    BroadcastComplete();
    if (commonConfigDataDic_) {
        spdlog::info("config Count:{}", commonConfigDataDic_->size());
        for (const auto& [key, value] : *commonConfigDataDic_)
            spdlog::info("common config******** key:{}  value:{}", key, arrayToString(value));
    }
}

void CommonConfig::BroadcastComplete() {
    engine::Guard("ConfigComplete", [] { EventCenter::Broadcast(EventType::ConfigComplete); });
}

const CommonConfig::ConfigMap* CommonConfig::GetCommonConfigDatas() const {
    return commonConfigDataDic_ ? &*commonConfigDataDic_ : nullptr;
}

std::optional<std::vector<std::string>> CommonConfig::Row(const std::string& suffix) const {
    if (!commonConfigDataDic_) return std::nullopt;
    const auto* row = commonConfigDataDic_->find(std::string(CurrentBundleVersion::version) + "_" + suffix);
    // An entry with an empty value was stored as one empty string, so it counts as a row here.
    if (!row || row->empty()) return std::nullopt;
    return *row;
}

std::optional<std::vector<std::string>> CommonConfig::GetABTestConfig() const { return Row(ABTestKey); }
std::optional<std::vector<std::string>> CommonConfig::GetNaturalConfig() const { return Row(NaturalKey); }
std::optional<std::vector<std::string>> CommonConfig::GetBuyerConfig() const { return Row(BuyerKey); }

bool CommonConfig::IsNetworkReachability() {
    switch (platform::GetNetworkReachability()) {
        case platform::NetworkReachability::ReachableViaCarrierDataNetwork:
            spdlog::info("网络状态：移动数据网络");
            return true;
        case platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            spdlog::info("网络状态：WiFi或局域网");
            return true;
        case platform::NetworkReachability::NotReachable: break;
    }
    spdlog::info("网络状态：无网络连接");
    return false;
}

std::string CommonConfig::arrayToString(const std::vector<std::string>& strArray) {
    std::string out;
    for (size_t i = 0; i < strArray.size(); ++i) {
        if (i) out += ',';
        out += strArray[i];
    }
    return out;
}
