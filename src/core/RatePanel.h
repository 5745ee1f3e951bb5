#pragma once
// The one-time store-rating prompt: five star buttons; four or five stars send the player
// to the store page, fewer show a thank-you toast.
#include "core/PanelBase.h"
#include "engine/scene/Node.h"

class RatePanel : public PanelBase {
public:
    static constexpr const char* kName = "RatePanel";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    engine::Routine Inited() override;
    // Lights stars 1..i, then closes the prompt half a second later (store page or toast).
    void OnClickRate(int i);

    // Seconds between a star press and the prompt closing.
    static constexpr float kCloseDelay = 0.5f;

    engine::NodeRef left;   // decoration "Google/left"
    engine::NodeRef right;  // decoration "Google/right"

private:
    bool rated_ = false;  // a star was pressed; the prompt is closing
};

// Makes the rate prompt and the award window openable by name.
void RegisterRatePanels();
