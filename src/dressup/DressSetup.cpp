/*
 * Registers DressPanel with PanelController and hands CommonData a callback that builds
 * SelectData's pools.
 */
#include "dressup/DressSetup.h"

#include "core/PanelController.h"
#include "data/CommonData.h"
#include "dressup/DressPanel.h"
#include "dressup/SelectData.h"

void InstallDressUp() {
    PanelController::RegisterPanel<DressPanel>();
    CommonData::SetDressPoolBuilder([] { SelectData::Instance().InitPool(); });
}
