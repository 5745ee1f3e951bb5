#pragma once
// How the game loads view templates and pictures by name; one implementation is installed
// at start-up (LoaderManager).
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/motion/FrameBudget.h"
#include "engine/motion/Routine.h"
#include "engine/views/ViewTemplate.h"

class ILoader {
public:
    virtual ~ILoader() = default;
    // Runs once, as a routine, when the loader is installed.
    virtual engine::Routine Init() = 0;
    // The view template at resource path `path` (nullptr when absent).
    virtual engine::ViewTemplatePtr LoadPrefab(const std::string& path) = 0;
    // Picture `spriteName` of the thumbnail bundle "thumb/" + `abPath` (nullptr when absent).
    virtual engine::SpritePtr GetSpriteFromAB(const std::string& abPath, const std::string& spriteName) = 0;
    // The one picture of the item bundle "item/" + `abName` (nullptr when absent).
    virtual engine::SpritePtr GetABSprite(const std::string& abName) = 0;
    // The same picture, decoded a part at a time within `budget` when it is not cached;
    // `out` is set once it is whole. A loader that cannot spread it decodes it at once.
    virtual engine::Routine GetABSpriteOverFrames(std::string abName, engine::FrameBudget& budget,
                                                  engine::SpritePtr& out) {
        (void)budget;
        out = GetABSprite(abName);
        co_return;
    }
    // Releases every bundle and cached template; with `UnloadAll` also the pictures handed out.
    virtual void UnloadUnUsedAtlas(bool UnloadAll) = 0;
    // Forgets the cached pictures no view holds any more; bundles and templates stay.
    virtual void ReleaseUnused() = 0;
};
