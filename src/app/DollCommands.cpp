/*
 * Carries out one doll-code command and answers with an exit status instead of opening the game.
 * RunDollCommand loads the tables and stores, hands over to Export or Import, and commits the
 * preferences if that went well. Refusals all go through Refuse, which keeps stdout for results
 * and stderr for complaints.
 */
#include "app/DollCommands.h"

#include <iostream>
#include <string>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "data/LocalDataManager.h"
#include "data/LocalPrefs.h"
#include "dressup/DollCode.h"
#include "dressup/DollShare.h"
#include "dressup/DressAssets.h"

namespace app {

namespace {

// Returns the status as well as printing, so a caller can refuse and leave in one statement.
int Refuse(const std::string& why) {
    std::cerr << "atelier: " << why << "\n";
    return 2;
}

// The tables, the texts of the chosen language and the data dir's stores, as the game opens them.
bool OpenGameData(const AppOptions& o, std::string& error) {
    if (!o.lang.empty())
        if (auto code = language_code::FromArgument(o.lang)) LanguageManager::Instance().SetLanguageOverride(*code);
    CommonData::Instance().Init(o.assetsDir);
    LanguageManager::Instance().Init();
    // An empty dress table is taken as a wrong assets folder, and the command stops before the
    // stores are pointed at the data dir.
    if (CommonData::Instance().DressTableData().empty()) {
        error = "no dress table in " + o.assetsDir;
        return false;
    }
    LocalDataManager::Instance().SetDataDir(o.dataDir);
    LocalPrefs::Instance().Open(o.dataDir);
    return true;
}

int Export(int slot) {
    auto code = dollshare::ExportSlot(slot);
    if (!code) return Refuse("--export-doll: no readable doll in slot " + std::to_string(slot));
    std::cout << *code << "\n";
    return 0;
}

int Import(const std::string& text) {
    // The argument may be a whole link, so the code is taken out of the text before decoding.
    auto decoded = dollcode::Decode(dollcode::CodeFromText(text), dollcode::GameCatalogue());
    if (!decoded.doll) {
        spdlog::info("doll code refused: {}", dollcode::ReasonName(decoded.rejection));
        return Refuse("--import-doll: " + dressup::LangText(dollcode::MessageTextId(decoded.rejection)));
    }
    // Without a store that lasts, the new slot's number could be handed out again.
    const PrefsState state = LocalPrefs::Instance().State();
    if (state == PrefsState::ReadOnly || state == PrefsState::Unwritable || state == PrefsState::Memory)
        return Refuse("--import-doll: the data folder cannot be written");
    auto result = dollshare::SaveImported(*decoded.doll);
    // Slot 0 means the save failed; real slots are numbered from 1.
    if (!result.slot) return Refuse("--import-doll: " + result.error);
    // Items left out are no failure: the doll is saved without them, the ids go to stderr and the
    // status stays 0.
    if (!result.leftOut.empty()) {
        std::cerr << "atelier: saved without " << result.leftOut.size()
                  << " item(s) not unlocked in this game:";
        for (int id : result.leftOut) std::cerr << " " << id;
        std::cerr << "\n";
    }
    std::cout << "Added the doll as slot " << result.slot << "\n";
    return 0;
}

}  // namespace

bool IsDollCommand(const AppOptions& o) { return o.exportDollSlot != 0 || o.importDoll; }

int RunDollCommand(const AppOptions& o) {
    // The code on stdout, or one "atelier: …" line, is the whole answer.
    spdlog::set_level(spdlog::level::err);
    std::string error;
    if (!OpenGameData(o, error)) return Refuse(error);
    int status = o.exportDollSlot != 0 ? Export(o.exportDollSlot) : Import(o.importDollCode);
    // Runs after a successful command only. If the commit fails, a 0 turns into 2 although the
    // result line is already on stdout, so callers must go by the status.
    if (status == 0 && !LocalPrefs::Instance().Commit(true)) status = Refuse("the data folder cannot be written");
    return status;
}

}  // namespace app
