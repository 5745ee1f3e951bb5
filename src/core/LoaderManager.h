#pragma once
// Holder of the installed asset loader.
#include <memory>
#include <string>
#include <string_view>

#include "core/ILoader.h"
#include "core/SingleTon.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Node.h"

namespace engine { class Behaviour; }

class LoaderManager : public SingleTon<LoaderManager> {
public:
    // Keeps `loader` and runs its Init routine on `host` (the start-up component).
    void Init(std::unique_ptr<ILoader> loader, engine::Behaviour* host);

    // The lookups screens use: through the installed loader, or straight from the live
    // world's libraries before one is installed (tests, tools).
    // An instance of the view template `path` under `parent`; nullptr when missing.
    engine::NodePtr CreateView(std::string_view path, engine::Node* parent);
    // The picture of the item bundle `name` ("1203", "1203light"); nullptr when absent.
    engine::SpritePtr ItemSprite(const std::string& name);
    // The same, decoded a part at a time within `budget` when not cached (full-screen
    // backgrounds); `out` is set once the picture is whole.
    engine::Routine ItemSpriteOverFrames(std::string name, engine::FrameBudget& budget, engine::SpritePtr& out);
    // Picture `name` of the thumbnail bundle `bundle` ("dresscommon"); nullptr when absent.
    engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name);

    std::unique_ptr<ILoader> loader;
};
