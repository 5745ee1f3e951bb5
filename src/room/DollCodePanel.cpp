/*
 * Turns a pasted or offered doll code into a doll on the dress screen. Inited finds the field and
 * message and wires the buttons, OnShow chooses the field's first text, and Add decodes whatever
 * the field holds when pressed. The code is kept nowhere but in the field, so Add extracts and
 * checks it afresh even if OnShow already did. A refusal leaves the panel open with its reason; a
 * success hands the decoded doll on through the room's links.
 */
#include "room/DollCodePanel.h"

#include <spdlog/spdlog.h>

#include "core/PanelController.h"
#include "core/Tools.h"
#include "dressup/DollCode.h"
#include "dressup/DressAssets.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/Button.h"
#include "room/RoomLinks.h"
#include "services/AnalyticsController.h"

namespace {
constexpr int kTitleText = 14003;
constexpr int kPlaceholderText = 14004;
constexpr int kAddText = 14005;
constexpr int kOfferedText = 16064;
}  // namespace

void DollCodePanel::OnInit() {
    PanelBase::OnInit();
    PanelPath = "Windows/DollCodePanel";
    cacheType = CacheType::RealTime;
    panelOrder = PanelOrder::CanvasWindows;
}

engine::Routine DollCodePanel::Inited() {
    // A path without a text component is skipped, so a view lacking one label still opens.
    auto text = [this](const char* path, int id) {
        if (auto* t = ViewComponent<engine::Text>(path)) t->text = dressup::LangText(id);
    };
    text("Window/Title", kTitleText);
    text("Window/InputField/Placeholder", kPlaceholderText);
    text("Window/Add/Text", kAddText);
    field_ = ViewComponent<engine::InputField>("Window/InputField");
    message_ = ViewComponent<engine::Text>("Window/Message");
    if (auto* add = ViewComponent<engine::Button>("Window/Add")) add->AddListener([this] { Add(); });
    if (auto* close = ViewComponent<engine::Button>("Window/Close"))
        close->AddListener([] { PanelController::Instance().Close(kName); });
    // The co_await is what makes this function a coroutine, which its Routine return type relies
    // on.
    co_await engine::NextFrame{};
}

void DollCodePanel::OnShow(const PanelArgs& para) {
    PanelBase::OnShow(para);
    SetMessage("");
    if (!para.empty())
        if (const auto* offered = std::any_cast<Offered>(&para[0])) {
            // An offered code goes in undecoded, so a bad one is refused with its reason only when
            // Add is pressed.
            SetFieldText(offered->code);
            SetMessage(dressup::LangText(kOfferedText));
            return;
        }
    // A code the player just copied is what the window is for; anything else is not pasted.
    auto& clipboard = Tools::Instance().clipboard;
    if (auto text = clipboard ? clipboard->GetText() : std::nullopt) {
        std::string code = dollcode::CodeFromText(*text);
        // Decoding serves only as a test here; the field gets the extracted code, not the whole
        // clipboard text.
        if (dollcode::Decode(code, dollcode::GameCatalogue()).doll) SetFieldText(code);
    }
}

std::string DollCodePanel::FieldText() const {
    auto* field = field_.get();
    return field ? field->GetText() : std::string();
}

void DollCodePanel::SetFieldText(const std::string& text) {
    if (auto* field = field_.get()) {
        field->SetTextWithoutNotify(text);
        field->UpdateVisuals();
    }
}

void DollCodePanel::SetMessage(const std::string& text) {
    if (auto* message = message_.get()) message->text = text;
}

void DollCodePanel::Add() {
    auto decoded = dollcode::Decode(dollcode::CodeFromText(FieldText()), dollcode::GameCatalogue());
    if (!decoded.doll) {
        spdlog::info("doll code refused: {}", dollcode::ReasonName(decoded.rejection));
        AnalyticsController::Instance().Send("doll_import", EventParams{{"result", std::string("rejected")},
                                                                        {"reason", std::string(dollcode::ReasonName(decoded.rejection))}});
        SetMessage(dressup::LangText(dollcode::MessageTextId(decoded.rejection)));
        return;
    }
    AnalyticsController::Instance().Send("doll_import", EventParams{{"result", std::string("opened")}});
    // The decoded doll is a local, so it outlives the closing of the panel and the room before
    // openImported receives it.
    PanelController::Instance().Close(kName);
    CallLink(Links().closeRoom, "closeRoom");
    CallLink(Links().openImported, "openImported", *decoded.doll);
}
