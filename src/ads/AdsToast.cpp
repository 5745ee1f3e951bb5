/*
 * Opens ToastTip through the panel controller, passing a text id rather than a string.
 */
#include "ads/AdsToast.h"

#include "core/PanelController.h"
#include "core/ToastTip.h"

void OpenLangToast(int textId) { PanelController::Instance().Open<ToastTip>({ToastType::LangID, textId}); }
