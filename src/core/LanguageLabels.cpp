/*
 * Looks up the Text component at each path and overwrites it with the table row of its ID; a path
 * that finds no node or no Text is logged and skipped, so the remaining labels are still set.
 */
#include "core/LanguageLabels.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

void ApplyLanguageLabels(engine::Node& root, const std::vector<std::pair<std::string, int>>& labels) {
    const auto& texts = CommonData::Instance().LanguageData;
    for (const auto& [path, id] : labels) {
        engine::Node* node = root.Find(path);
        auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
        if (!text) {
            spdlog::warn("labels: no text at {}", path);
            continue;
        }
        if (const auto* row = texts.find(id)) text->text = row->text;
    }
}
