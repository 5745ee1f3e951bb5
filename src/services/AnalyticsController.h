#pragma once
// The analytics facade: one provider, installed once per run. Every sender goes through
// Send(), which does nothing while no provider is installed.
#include <memory>
#include <string>

#include "core/SingleTon.h"
#include "services/IAnalytics.h"

class AnalyticsController : public SingleTon<AnalyticsController> {
public:
    // Installs `analytics` and starts it; a second call keeps the first provider.
    void InitAnalytics(std::unique_ptr<IAnalytics> analytics);

    // Sends an event without parameters of its own.
    void Send(const std::string& eventId);
    // Sends an event with the caller's parameters, in order.
    void Send(const std::string& eventId, const EventParams& dic);
    // Sends an event with one parameter.
    void Send(const std::string& eventId, const std::string& key, const EventValue& value);

    // Main-loop step of the provider's timers.
    void Update(float dt);

    // The main provider; empty until InitAnalytics.
    std::unique_ptr<IAnalytics> analyticsInstance;
};
