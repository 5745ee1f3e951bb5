/*
 * Settles the language code, finds its row in CommonData's LanguageTable and replaces LanguageData
 * with the text table that row names. LanguageTable has to be filled before Init runs, and an
 * override or unknown request only counts if it was set by then.
 */
#include "data/LanguageManager.h"

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "data/LanguageCode.h"
#include "data/TableManager.h"

int LanguageManager::LanguageCode() const { return override_ ? *override_ : language_code::FromSystem(); }

void LanguageManager::Init() {
    CommonData& data = CommonData::Instance();
    int code = LanguageCode();
    // Rows are keyed one above the code: English is code 10 and row 11.
    const LanguageInfoJsonObject* row = data.LanguageTable.find(code + 1);
    if (!row) {
        spdlog::warn("LanguageManager: no language row for code {}, using English", code);
        code = language_code::kEnglish;
        row = data.LanguageTable.find(code + 1);
        if (!row) throw TableError("Table/default_language: no row for English (key 11)");
    }
    fallbackNote_.clear();
    if (!unknownRequest_.empty()) {
        // Most rows read the English file (the system's "Unknown" too): name the language
        // the player will read.
        const LanguageInfoJsonObject* named = row;
        const LanguageInfoJsonObject* english = data.LanguageTable.find(language_code::kEnglish + 1);
        if (english && english->jsonName == row->jsonName && !english->stringID.empty()) named = english;
        std::string name = named->stringID.empty() ? "language code " + std::to_string(code) : named->stringID;
        fallbackNote_ = "--lang " + unknownRequest_ + ": unknown language; using " + name + " instead";
        spdlog::warn("{}", fallbackNote_);
    }
    data.LanguageData.clear();
    TableManager::Instance().LoadTable("Table/" + row->jsonName, data.LanguageData);
    // Set only after LoadTable returns, so an exception there leaves the previous code in place.
    loadedCode_ = code;
}
