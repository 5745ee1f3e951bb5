#pragma once
// Loads the shipped tables from the built assets dir with the game's own loaders, so these
// tests check the data exactly as the game will read it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/CommonData.h"
#include "data/LanguageManager.h"
#include "data/TableManager.h"
#include "engine/assets/Bundle.h"

inline std::string ShippedAssets() { return ATELIER_TEST_ASSETS; }

inline std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> SplitHash(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, '#');) out.push_back(part);
    return out;
}

// True when the bundle file exists and holds the picture.
inline bool BundleHas(const std::string& bundle, const std::string& picture) {
    auto b = engine::Bundle::Open(ShippedAssets() + "/bundles/" + bundle + ".bytes");
    return b && b->Has(picture);
}

class ShippedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        CommonData::Reset();
        TableManager::Reset();
        LanguageManager::Reset();
        CommonData::Instance().Init(ShippedAssets());
    }
    void TearDown() override {
        CommonData::Reset();
        TableManager::Reset();
        LanguageManager::Reset();
    }
    CommonData& data() { return CommonData::Instance(); }
    const std::string& Global(const char* key) {
        const GlobalJsonObject* row = data().GlobalTable.find(key);
        if (!row) throw std::runtime_error(std::string("global key missing: ") + key);
        return row->param1;
    }
};
