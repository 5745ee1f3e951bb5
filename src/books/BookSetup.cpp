/*
 * Registers three panel classes with PanelController, which has to happen before they are opened
 * by name.
 */
#include "books/BookSetup.h"

#include "books/AirPanel.h"
#include "books/BookPanel.h"
#include "books/BookRewardSuitPanel.h"
#include "core/PanelController.h"

void InstallBooks() {
    PanelController::RegisterPanel<BookPanel>();
    PanelController::RegisterPanel<AirPanel>();
    PanelController::RegisterPanel<BookRewardSuitPanel>();
}
