#pragma once
// The remote configuration client: at start it fetches this build's key/value entries from
// the configuration service, without ever blocking the game (the request is polled from
// Update on the main loop). Until, and unless, they arrive the game uses built-in defaults.
#include <optional>
#include <string>
#include <vector>

#include "data/OrderedMap.h"
#include "engine/motion/Tween.h"
#include "platform/BuildConfig.h"
#include "platform/desktop/HttpGet.h"

// One entry of the service's "data" array.
struct CommonConfigData {
    std::string configKey;
    std::string configValue;
};

class CommonConfig {
public:
    using ConfigMap = OrderedMap<std::string, std::vector<std::string>>;

    // Path of the service below its scheme and host; {0} is the project.
    static constexpr const char* kPath = "/api/kelvo/game/config/v1/{0}/prefix";

    // Creation: takes the server, project and key suffixes from the build configuration and
    // fills the static instance slot.
    explicit CommonConfig(const platform::BuildConfig& build);
    ~CommonConfig();
    CommonConfig(const CommonConfig&) = delete;
    CommonConfig& operator=(const CommonConfig&) = delete;

    // The live component (nullptr when none exists).
    static CommonConfig* GetInstance();

    // Scene start: builds `url`, starts the fetch and the 5-second completion timer (game
    // time, in the live world).
    void Start();
    // Main-loop step: polls the request. Call it after the frame's timers (end of frame).
    void Update();

    // The accepted entries, or nullptr before a response has been parsed.
    const ConfigMap* GetCommonConfigDatas() const;
    // Row of the A/B-test, organic and buyer groups; nothing when absent or empty.
    std::optional<std::vector<std::string>> GetABTestConfig() const;
    std::optional<std::vector<std::string>> GetNaturalConfig() const;
    std::optional<std::vector<std::string>> GetBuyerConfig() const;

    // True when the device reports mobile data or Wi-Fi/LAN; logs which case it is.
    static bool IsNetworkReachability();
    // The elements joined with "," (for log lines).
    static std::string arrayToString(const std::vector<std::string>& strArray);

    // A request is on the wire.
    bool Fetching() const { return http_.Busy(); }
    // What the fetch does with a finished request; public so the fuzz target can feed it
    // replies without a server.
    void OnResponse(const platform::HttpResponse& response);

    std::string baseUrl;       // scheme and host followed by kPath
    std::string url;           // baseUrl for this project; empty until Start
    int defaultTimeout = 5;    // seconds per request
    int defaultTryCount = 2;   // request attempts left; never refilled
    bool isSucceed = false;    // a response has been parsed
    std::string projectId;
    std::string ABTestKey;
    std::string NaturalKey;
    std::string BuyerKey;

private:
    // Takes one attempt from the counter and sends a request, or gives up.
    void NextAttempt();
    // Parses a response text and stores this build's entries.
    void Parse(const std::string& text);
    // The row "<version>_<suffix>", when present and not empty.
    std::optional<std::vector<std::string>> Row(const std::string& suffix) const;
    void BroadcastComplete();
    // End of the completion timer: announces the end unless a response was parsed.
    void OnTimeOut();

    std::optional<ConfigMap> commonConfigDataDic_;
    platform::HttpGet http_;
    bool offline_ = false;  // no server configured (--offline): no request is ever sent
    engine::TweenPtr timer_;
};
