#pragma once
// The remote configuration rows that tune the interstitial gate, per user group. The
// remote-configuration client installs a provider; until then every read finds no row
// and the built-in row applies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IConfigRows {
public:
    virtual ~IConfigRows() = default;
    // Row of organic installs: (compliance, cool-down, cool-down after a rewarded video).
    virtual std::optional<std::vector<std::string>> GetNaturalConfig() const = 0;
    // Row of paid installs, same layout.
    virtual std::optional<std::vector<std::string>> GetBuyerConfig() const = 0;
};

// Process-wide slot of the installed provider.
struct ConfigRows {
    // Installs `provider` (nullptr: back to the built-in row).
    static void Install(std::shared_ptr<const IConfigRows> provider);
    // The installed provider, or nullptr.
    static std::shared_ptr<const IConfigRows> Get();
};
