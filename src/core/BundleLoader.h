#pragma once
// The game's loader: view templates from the shipped views, pictures from bundle files
// "<assets>/bundles/<lower-case name>.bytes", each bundle opened on first use and kept.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/ILoader.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/SpriteCache.h"

namespace engine { class World; }

class BundleLoader : public ILoader {
public:
    // Reads templates through `world` and bundles from `world`'s assets dir.
    explicit BundleLoader(engine::World& world);

    engine::Routine Init() override;
    engine::ViewTemplatePtr LoadPrefab(const std::string& path) override;
    engine::SpritePtr GetSpriteFromAB(const std::string& abPath, const std::string& spriteName) override;
    engine::SpritePtr GetABSprite(const std::string& abName) override;
    engine::Routine GetABSpriteOverFrames(std::string abName, engine::FrameBudget& budget,
                                          engine::SpritePtr& out) override;
    void UnloadUnUsedAtlas(bool UnloadAll) override;
    void ReleaseUnused() override;

    // Opened bundles by name as requested ("item/1203", before lower-casing).
    std::map<std::string, std::unique_ptr<engine::Bundle>> ABDict;

private:
    // The open bundle `abName`; nullptr (not remembered) when its file cannot be opened.
    engine::Bundle* GetAB(const std::string& abName);
    engine::SpritePtr Picture(const std::string& abName, const std::string& picture);

    engine::World& world_;
    std::map<std::string, engine::ViewTemplatePtr> prefabs_;  // nullptr: known to be absent
    // Decoded pictures live in the world's picture cache, beside those the views' templates
    // ask for: the same picture is decoded and held once. These are the keys handed out
    // here, which releasing the atlases lets go of.
    engine::SpriteCache& sprites_;
    std::set<std::string, std::less<>> served_;
};
