#include "room/RoomCharacterFiles.h"

#include <charconv>
#include <string_view>
#include <utility>

void SortNewestFirst(std::vector<DatedFile>& files) {
    for (size_t i = 0; i + 1 < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (files[i].second < files[j].second) std::swap(files[i], files[j]);
}

namespace {
// Slots are numbered in the order characters are made, so the slot is the creation order.
// File times are not: every save replaces its file whole, so a renamed character would
// jump to the top of the list.
int64_t SlotOf(std::string_view name) {
    constexpr std::string_view prefix = "BodySave_", suffix = ".data";
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return -1;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int64_t slot = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    return ec == std::errc() && end == digits.data() + digits.size() ? slot : -1;
}
}  // namespace

std::vector<DatedFile> DatedFilesIn(const std::string& /*dir*/, const std::vector<std::string>& names) {
    std::vector<DatedFile> out;
    out.reserve(names.size());
    for (auto& name : names) out.emplace_back(name, SlotOf(name));
    return out;
}
