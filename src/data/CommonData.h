#pragma once
// The shared tables, loaded once at start-up, a few run-wide flags and the live GameData.
#include <functional>
#include <memory>
#include <string>

#include "core/SingleTon.h"
#include "data/BookJsonObject.h"
#include "data/DressJsonObject.h"
#include "data/GameData.h"
#include "data/OrderedMap.h"
#include "data/TableRecords.h"

class CommonData : public SingleTon<CommonData> {
public:
    OrderedMap<std::string, GlobalJsonObject> GlobalTable;        // "Table/global"
    OrderedMap<int, PathJsonObject> DressPath;                    // "Table/filepath", by BigEquipType
    OrderedMap<int, PathJsonObject> RoomPath;                     // "Table/roomfilepath"
    OrderedMap<int, ColoObject> BodyColor;                        // "Table/total_color"
    OrderedMap<int, SuitJsonObject> SuitTable;                    // "Table/deploy_shopsuit"
    OrderedMap<int, BookJsonObject> BookTable;                    // "Table/deploy_book"
    OrderedMap<int, LanguageInfoJsonObject> LanguageTable;        // "Table/default_language"
    OrderedMap<int, LanguageJsonObject> LanguageData;             // texts of the current language
    int currentSaveID = 0;        // save slot of the character being edited
    bool canPlayInsert = false;   // an interstitial may be shown now
    bool isFirstOpenDress = true; // the dress panel was not opened yet this run

    // The dress table (created empty on first access).
    OrderedMap<int, DressJsonObject>& DressTableData();
    // The live game state (created on first access).
    ::GameData& GameData();

    // Loads every shared table from `assetsDir`, in a fixed order, then builds the dress
    // pools. A missing table or bad line raises TableError and stops the start sequence.
    void Init(const std::string& assetsDir);

    // Installs what builds the dress pools once the tables are in (kept across resets).
    static void SetDressPoolBuilder(std::function<void()> builder);

private:
    std::unique_ptr<OrderedMap<int, DressJsonObject>> dressTableData_;
    std::unique_ptr<::GameData> gameData_;
};
