#include "data/TableManager.h"

#include <spdlog/spdlog.h>

#include "engine/base/JsonLimits.h"
#include "engine/base/Resources.h"

namespace {

// A line without its trailing carriage return, blanks and record-separating comma.
std::string_view RecordText(std::string_view line) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    if (!line.empty() && line.back() == ',') line.remove_suffix(1);
    while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    return line;
}

}  // namespace

void TableManager::ForEachRecordIn(std::string_view path, std::string_view text,
                                   const std::function<void(const RecordReader&)>& onRecord) {
    // A final line feed closes the last line rather than opening an empty one, so tables
    // saved by editors that add one still lose only their closing "]".
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view body = RecordText(lines[i]);
        if (body.empty()) continue;  // a blank line holds no record
        const std::string where = std::string(path) + " line " + std::to_string(i + 1) + ": ";
        std::string error;
        nlohmann::json j = engine::ParseJsonBounded(body, &error);
        if (j.is_discarded()) throw TableError(where + (error.starts_with("nested") ? error : "not valid JSON"));
        try {
            onRecord(RecordReader(j));
        } catch (const RecordError& e) {
            throw TableError(where + e.what());
        }
    }
}

void TableManager::ForEachRecord(std::string_view path, const std::function<void(const RecordReader&)>& onRecord) {
    auto text = engine::LoadTextResource(assetsDir_, path);
    if (!text) throw TableError(std::string(path) + ": table not found under " + assetsDir_ + "/resources");
    ForEachRecordIn(path, *text, onRecord);
}

void TableManager::WarnDuplicate(std::string_view path, const std::string& key) {
    spdlog::warn("{}: key {} appears twice; the later row wins", path, key);
}
