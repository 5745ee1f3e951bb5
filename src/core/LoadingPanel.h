#pragma once
// The loading screen that covers the opening of slow panels: a random background and
// decoration, and a bar that fills by 0.02 a frame up to the target it is opened with.
#include "core/PanelBase.h"
#include "engine/scene/Node.h"

namespace engine { class Slider; }

class LoadingPanel : public PanelBase {
public:
    static constexpr const char* kName = "LoadingPanel";
    std::string PanelName() const override { return kName; }

    engine::Ref<engine::Slider> slider;  // the progress bar, 0..1

    void OnInit() override;
    engine::Routine Inited() override;
    // para[0] (float): the value up to which the bar fills.
    void OnShow(const PanelArgs& para) override;

private:
    engine::Routine Fill(float target);
};
