/*
 * Refuses over-deep JSON with a flat scan of the text, so nothing is built from it.
 * ParseJsonBounded parses only after JsonNestingDepth has stayed within the limit. Both steps get
 * the same `comments` flag, so they agree on which text is skipped.
 */
#include "engine/base/JsonLimits.h"

namespace engine {

std::size_t JsonNestingDepth(std::string_view text, bool comments, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skip the string, escapes included; an unterminated one ends the scan.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                // Returns limit + 1, which is enough for the caller's test: with a limit of 2,
                // "[[[" stops at 3.
                if (deepest > limit) return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Guarded against zero, so a stray closer cannot wrap the unsigned count.
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseJsonBounded(std::string_view text, std::string* error, bool comments, std::size_t maxDepth) {
    if (JsonNestingDepth(text, comments, maxDepth) > maxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    try {
        // Exceptions stay on here because the handler takes its message from them.
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, comments);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

}  // namespace engine
