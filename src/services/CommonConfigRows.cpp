/*
 * Looks up the live CommonConfig on each call instead of keeping a pointer, so that object can be
 * destroyed or replaced in between.
 */
#include "services/CommonConfigRows.h"

#include "services/CommonConfig.h"

std::optional<std::vector<std::string>> CommonConfigRows::GetNaturalConfig() const {
    const CommonConfig* config = CommonConfig::GetInstance();
    return config ? config->GetNaturalConfig() : std::nullopt;
}

std::optional<std::vector<std::string>> CommonConfigRows::GetBuyerConfig() const {
    const CommonConfig* config = CommonConfig::GetInstance();
    return config ? config->GetBuyerConfig() : std::nullopt;
}
