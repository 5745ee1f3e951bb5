#pragma once
// Serves GameData's configuration rows from the live CommonConfig (none while it is absent).
#include "data/IConfigRows.h"

class CommonConfigRows : public IConfigRows {
public:
    std::optional<std::vector<std::string>> GetNaturalConfig() const override;
    std::optional<std::vector<std::string>> GetBuyerConfig() const override;
};
