// Any save file is read back as a character or a room, or refused with a log line: never a
// crash, never an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const bool ready = [] {
        LocalDataManager::SetInstance(std::make_unique<LocalDataManager>(fuzz::ScratchDir("save").string()));
        return LocalDataManager::Instance().EnsureFolder("/BodyDir");
    }();
    if (!ready) return 0;
    fuzz::WriteFile(fuzz::ScratchDir("save") / "BodyDir" / "BodySave_1.data",
                    {reinterpret_cast<const char*>(data), size});
    auto& saves = LocalDataManager::Instance();
    if (auto role = saves.ReadData<LocalRoleData>("/BodyDir/BodySave_1.data")) (void)role->RoleDataIDList();
    (void)saves.ReadData<LocalRoomData>("/BodyDir/BodySave_1.data");
    return 0;
}
