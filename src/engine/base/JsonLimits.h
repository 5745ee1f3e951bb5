#pragma once
// Bounded JSON reading for text the game does not control (server replies, shipped and
// saved files). nlohmann's parser is iterative, but copying, comparing and dumping a value
// recurse once per nesting level: a deep value that parses fine can still overflow the
// stack later. So depth is checked on the text, before anything is built.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deepest nesting any of the game's own JSON needs is far below this.
inline constexpr std::size_t kMaxJsonDepth = 128;

// The deepest array/object nesting in `text`, counting only brackets outside strings (and
// outside // and /* */ comments when `comments`). Stops counting once `limit` is passed.
std::size_t JsonNestingDepth(std::string_view text, bool comments = false, std::size_t limit = SIZE_MAX);

// Parses `text` without exceptions. A discarded value when the text is not JSON or nests
// deeper than `maxDepth`; `error` (when given) then says which.
nlohmann::json ParseJsonBounded(std::string_view text, std::string* error = nullptr, bool comments = false,
                                std::size_t maxDepth = kMaxJsonDepth);

}  // namespace engine
