#include "panels/ContactData.h"

#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "data/RecordReader.h"

namespace {

// Lines 1 .. n-2 of a text split at line feeds, by line number, without the record's
// trailing comma and carriage return.
std::vector<std::pair<int, std::string>> RecordLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // A text file's closing line feed ends the last line; it starts no line of its own.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    std::vector<std::pair<int, std::string>> out;
    for (size_t j = 1; j + 1 < lines.size(); ++j) {
        std::string l(lines[j]);
        while (!l.empty() && (l.back() == ',' || l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
        out.emplace_back(int(j), std::move(l));
    }
    return out;
}

template <class F>
void ForEachRecord(std::string_view text, std::string_view origin, F&& read) {
    for (auto& [line, body] : RecordLines(text)) {
        try {
            read(line, RecordReader(nlohmann::json::parse(body)));
        } catch (const std::exception& e) {
            spdlog::warn("{} line {}: {}; skipped", origin, line, e.what());
        }
    }
}

}  // namespace

std::map<int, ContactData> ParseContactRows(std::string_view text, std::string_view origin) {
    std::map<int, ContactData> rows;
    ForEachRecord(text, origin, [&](int line, const RecordReader& r) {
        ContactData d;
        r.Int("locaGame", d.locaGame);
        r.Text("icon", d.icon);
        r.Text("socialname", d.socialname);
        r.Text("linkName", d.linkName);
        r.Bool("formLink", d.formLink);
        r.Text("arriveLink", d.arriveLink);
        r.Int("country", d.country);
        rows[line] = std::move(d);
    });
    return rows;
}

std::map<int, ContactLanData> ParseContactTexts(std::string_view text, std::string_view origin) {
    std::map<int, ContactLanData> texts;
    ForEachRecord(text, origin, [&](int, const RecordReader& r) {
        ContactLanData d;
        r.Int("ID", d.ID);
        r.Text("text", d.text);
        texts[d.ID] = std::move(d);
    });
    return texts;
}

bool ShowsContactRow(const ContactData& row, int country, int gameName) {
    if (row.country != country) return false;
    if (row.locaGame != 0 && row.locaGame != gameName) return false;
    // A link row without an address would do nothing when tapped.
    if (row.formLink && row.arriveLink.empty()) return false;
    return true;
}
