/*
 * Builds the demo scene from its template and makes its controls show what they do. BuildDemoScene
 * attaches a DemoController to the new scene, and the controller's Start looks up nodes by name
 * and adds listeners that write into Text components. The template therefore has to keep the names
 * used there.
 */
#include "app/DemoScene.h"

#include <string>

#include <spdlog/spdlog.h>

#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/views/ViewTemplate.h"

namespace app {

namespace {

using namespace engine;

// Wires the demo's controls to the texts that show what they do.
class DemoController : public Behaviour {
public:
    void Start() override {
        Node& root = GetNode();
        counter_ = root.Find("Counter")->GetComponent<Text>();
        if (auto* b = root.Find("TapButton")->GetComponent<Button>())
            b->AddListener([this] { counter_->text = "Clicked " + std::to_string(++clicks_) + " times"; });

        // Captured by value in the listener, as Start's locals are gone by the time it runs; the
        // Text has to live as long as the field can report changes.
        auto* echo = root.Find("Echo")->GetComponent<Text>();
        if (auto* field = root.Find("Name")->GetComponent<InputField>())
            field->AddValueChangedListener([echo](const std::string& s) {
                echo->text = "Hello, " + (s.empty() ? std::string("nobody") : s);
            });

        auto* valueText = root.Find("SliderValue")->GetComponent<Text>();
        if (auto* slider = root.Find("Slider")->GetComponent<Slider>())
            slider->AddListener([valueText](float v) {
                // Adding 0.5 before the cut to int rounds to the nearest percent: 0.256 gives 26.1
                // and shows 26%.
                valueText->text = "Volume " + std::to_string(int(v * 100 + 0.5f)) + "%";
            });

        Node* content = root.Find("List/Viewport/Content");
        for (int i = 1; i <= 30; ++i) {
            NodePtr row = content->CreateChild("Row");
            row->SetSize({900, 110});
            auto* bg = row->AddComponent<Image>();
            bg->color = i % 2 ? Color::Bytes(255, 214, 228) : Color::Bytes(214, 240, 236);
            auto* button = row->AddComponent<Button>();
            NodePtr label = row->CreateChild("Label");
            label->rect().anchorMin = {0, 0};
            label->rect().anchorMax = {1, 1};
            // The anchors span the row and the negative width takes 40 off it, leaving 860 of 900
            // for the label.
            label->rect().sizeDelta = {-40, 0};
            auto* t = label->AddComponent<Text>();
            // Every third row is Chinese, so the list mixes both scripts while it scrolls.
            t->text = (i % 3 == 0 ? "第 " + std::to_string(i) + " 件衣服" : "Wardrobe item " + std::to_string(i));
            t->fontSize = 44;
            t->alignment = TextAnchor::MiddleLeft;
            t->color = Color::Bytes(90, 61, 92);
            // `i` is copied, so each row keeps its own number after the loop has ended.
            button->AddListener([this, i] { counter_->text = "Picked row " + std::to_string(i); });
        }
    }

private:
    Text* counter_ = nullptr;
    // Counts TapButton alone: picking a row replaces the text, yet the next tap goes on from the
    // old count.
    int clicks_ = 0;
};

}  // namespace

bool BuildDemoScene(World& world) {
    NodePtr scene = world.templates().Instantiate("Demo/DemoScene", nullptr);
    if (!scene) {
        spdlog::error("demo scene: template Demo/DemoScene is missing or broken");
        return false;
    }
    scene->AddComponent<DemoController>();
    return true;
}

}  // namespace app
