/*
 * Fills the shared tables at start-up and creates the dress table and the game state on first
 * access. Init() sets the folder before loading and runs the pool builder last, once the tables
 * are filled.
 */
#include "data/CommonData.h"

#include "data/TableManager.h"

namespace {
// Kept outside the CommonData instance, so replacing or resetting the singleton does not lose the
// builder.
std::function<void()>& PoolBuilder() {
    static std::function<void()> builder;
    return builder;
}
}  // namespace

OrderedMap<int, DressJsonObject>& CommonData::DressTableData() {
    if (!dressTableData_) dressTableData_ = std::make_unique<OrderedMap<int, DressJsonObject>>();
    return *dressTableData_;
}

::GameData& CommonData::GameData() {
    if (!gameData_) gameData_ = std::make_unique<::GameData>();
    return *gameData_;
}

void CommonData::SetDressPoolBuilder(std::function<void()> builder) { PoolBuilder() = std::move(builder); }

void CommonData::Init(const std::string& assetsDir) {
    TableManager& tables = TableManager::Instance();
    tables.SetAssetsDir(assetsDir);
    tables.LoadTable("Table/deploy_dressup", DressTableData());
    tables.LoadTable("Table/global", GlobalTable);
    tables.LoadTable("Table/filepath", DressPath);
    tables.LoadTable("Table/roomfilepath", RoomPath);
    tables.LoadTable("Table/total_color", BodyColor);
    tables.LoadTable("Table/deploy_shopsuit", SuitTable);
    tables.LoadTable("Table/deploy_book", BookTable);
    tables.LoadTable("Table/default_language", LanguageTable);
    // With no builder installed, start-up goes on without this step.
    if (PoolBuilder()) PoolBuilder()();
}
