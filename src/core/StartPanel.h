#pragma once
// The title screen: the start button leads a first-time player into creating a character
// and a returning player into the room; also the privacy link, the cross-promotion entry,
// the debug entry and the two version buttons.
#include "core/PanelBase.h"
#include "engine/scene/Node.h"

class StartPanel : public PanelBase {
public:
    static constexpr const char* kName = "StartPanel";
    std::string PanelName() const override { return kName; }

    // The start panel has not been shown yet in this run (cross-promotion opens once).
    static bool IsFirstOpenStart;
    // DressOpenType.Create: the dress panel's create mode.
    static constexpr int kDressOpenCreate = 0;
    // Texts of the privacy link, by layout.
    static constexpr const char* kPolicyEn = "Privacy Policy";
    static constexpr const char* kPolicyCn = "隐私政策";

    engine::NodeRef checkImage;  // kept by the view, unused

    void OnInit() override;
    engine::Routine Inited() override;

private:
    engine::Routine WaitInit();
    void OnStart(bool firstGame);
    void ChooseVersion(int versionType);
};
