#pragma once
// A clean world for data tests: a fresh temporary data dir, the fixture tables, an empty
// event bus and freshly built singletons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/EventCenter.h"
#include "data/CommonData.h"
#include "data/IConfigRows.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "data/TableManager.h"

// A folder under /tmp removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-data-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string FixtureAssets() { return std::string(ATELIER_SOURCE_DIR) + "/tests/data/fixtures/assets"; }

class DataWorld : public ::testing::Test {
protected:
    void SetUp() override {
        EventCenter::Reset();
        ConfigRows::Install(nullptr);
        CommonData::Reset();
        LanguageManager::Reset();
        TableManager::SetInstance(std::make_unique<TableManager>(FixtureAssets()));
        ReopenPrefs();
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(dir.path()));
    }
    void TearDown() override {
        EventCenter::Reset();
        ConfigRows::Install(nullptr);
        CommonData::Reset();
        LocalPrefs::Reset();
        LocalDataManager::Reset();
        TableManager::Reset();
        CommonData::SetDressPoolBuilder(nullptr);
    }
    // Simulates a restart of the preference store: a new connection to the same file.
    void ReopenPrefs() {
        LocalPrefs::Reset();
        LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir.path()));
    }
    LocalPrefs& prefs() { return LocalPrefs::Instance(); }
    ::GameData& game() { return CommonData::Instance().GameData(); }

    TempDir dir;
};
