#pragma once
// "Add a doll from a code": a paste field (filled from the clipboard when it holds a code),
// the reason a code is refused, and Add, which opens the dress screen wearing the doll as a
// new one. Nothing is saved here.
#include <string>

#include "core/PanelBase.h"
#include "engine/ui/InputField.h"

namespace engine { class Text; }

class DollCodePanel : public PanelBase {
public:
    static constexpr const char* kName = "DollCodePanel";
    std::string PanelName() const override { return kName; }
    // Opening argument: a code to offer (it came with a link) instead of the clipboard's.
    struct Offered {
        std::string code;
    };

    void OnInit() override;
    engine::Routine Inited() override;
    void OnShow(const PanelArgs& para) override;

    // Reads the field: a refused code shows why and stays; a doll leaves the room for the
    // dress screen.
    void Add();
    // The field's text.
    std::string FieldText() const;
    void SetFieldText(const std::string& text);

private:
    void SetMessage(const std::string& text);
    engine::Ref<engine::InputField> field_;
    engine::Ref<engine::Text> message_;
};
