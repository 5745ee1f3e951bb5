/*
 * Forwards events and main-loop time to the one installed provider; events sent before
 * InitAnalytics are dropped, not queued.
 */
#include "services/AnalyticsController.h"

void AnalyticsController::InitAnalytics(std::unique_ptr<IAnalytics> analytics) {
    if (analyticsInstance || !analytics) return;
    // Ownership moves in before the provider starts, so an event sent through Send() during its
    // start already finds it.
    analyticsInstance = std::move(analytics);
    analyticsInstance->InitAnalytics();
}

void AnalyticsController::Send(const std::string& eventId) {
    if (analyticsInstance) analyticsInstance->OnNewEvent(eventId);
}

void AnalyticsController::Send(const std::string& eventId, const EventParams& dic) {
    if (analyticsInstance) analyticsInstance->OnNewEvent(eventId, dic);
}

void AnalyticsController::Send(const std::string& eventId, const std::string& key, const EventValue& value) {
    if (analyticsInstance) analyticsInstance->OnNewEvent(eventId, key, value);
}

void AnalyticsController::Update(float dt) {
    if (analyticsInstance) analyticsInstance->Update(dt);
}
