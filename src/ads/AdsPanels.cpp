/*
 * Registers one panel type itself and leaves the rate windows to RegisterRatePanels.
 */
#include "ads/AdsPanels.h"

#include "ads/AdsCongratulaPanel.h"
#include "core/PanelController.h"
#include "core/RatePanel.h"

void RegisterAdsPanels() {
    PanelController::RegisterPanel<AdsCongratulaPanel>();
    RegisterRatePanels();
}
