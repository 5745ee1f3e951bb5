#pragma once
// Labels a view writes in one language (the title screen's, the start cover's) set from the
// language table, so each Chinese script reads its own characters. A text the table lacks
// keeps what the view says.
#include <string>
#include <utility>
#include <vector>

namespace engine { class Node; }

// Sets the Text at each path below `root` to the language table's text of its ID.
void ApplyLanguageLabels(engine::Node& root, const std::vector<std::pair<std::string, int>>& labels);
