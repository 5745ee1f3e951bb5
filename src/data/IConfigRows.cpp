/*
 * Holds the current provider in a function-local static, which is constructed on first use,
 * whoever asks first.
 */
#include "data/IConfigRows.h"

namespace {
std::shared_ptr<const IConfigRows>& Slot() {
    static std::shared_ptr<const IConfigRows> provider;
    return provider;
}
}  // namespace

void ConfigRows::Install(std::shared_ptr<const IConfigRows> provider) { Slot() = std::move(provider); }

std::shared_ptr<const IConfigRows> ConfigRows::Get() { return Slot(); }
