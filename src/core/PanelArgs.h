#pragma once
// The untyped argument list a panel is opened with; each panel fixes its element types.
#include <any>
#include <optional>
#include <vector>

using PanelArgs = std::vector<std::any>;

// Element `i` as T, or nothing when it is absent or of another type.
template <class T>
std::optional<T> PanelArg(const PanelArgs& args, size_t i) {
    if (i >= args.size()) return std::nullopt;
    if (const T* v = std::any_cast<T>(&args[i])) return *v;
    return std::nullopt;
}
