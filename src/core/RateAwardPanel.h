#pragma once
// The thank-you window after a store visit from the rate prompt; the suit of the
// "Raterewards" parameter is granted as soon as the window is created.
#include "core/PanelBase.h"

class RateAwardPanel : public PanelBase {
public:
    static constexpr const char* kName = "RateAwardPanel";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    engine::Routine Inited() override;
};
