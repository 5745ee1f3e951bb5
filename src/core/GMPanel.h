#pragma once
// The small test panel behind the start panel's "GM" button.
#include "core/PanelBase.h"

class GMPanel : public PanelBase {
public:
    static constexpr const char* kName = "GMPanel";
    std::string PanelName() const override { return kName; }

    void OnInit() override;
    engine::Routine Inited() override;
    // Closes the panel.
    void Close1();
    // Requests an interstitial with no callback (nothing in the view calls it).
    void Inter();
};
