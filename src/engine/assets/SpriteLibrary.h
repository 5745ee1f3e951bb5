#pragma once
// Where views get their pictures: bundles under <assets>/bundles, opened once and kept
// open, sprites cached per (bundle, picture).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteCache.h"

namespace engine {

class SpriteLibrary {
public:
    // `pictureBudget`: bytes of decoded pictures kept (0: the cache's default).
    explicit SpriteLibrary(std::string assetsDir, size_t pictureBudget = 0);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The picture `picture` of the bundle "thumb/dresscommon" / "item/1203" (file
    // <assets>/bundles/<lower-case bundle>.bytes). nullptr when absent (logged once).
    SpritePtr Get(std::string_view bundle, std::string_view picture);
    // A view-template reference: "thumb/ui:button" (bundle:picture), "item/1203" (the
    // picture is the last segment) or "res:Sprite/x" (<assets>/resources/Sprite/x.png).
    SpritePtr Resolve(std::string_view ref);
    // The open bundle for a bundle path, opening it on first use; nullptr when absent.
    Bundle* GetBundle(std::string_view bundle);
    // Forgets every bundle and cached sprite; with `unloadSprites` every sprite handed out
    // so far is unloaded too, so views still holding one show nothing.
    void Clear(bool unloadSprites);
    // The key a bundle's picture is cached under.
    static std::string Key(std::string_view bundle, std::string_view picture);
    // Forgets the cached sprites nothing outside the cache holds; bundles stay open.
    void ReleaseUnused();
    const std::string& AssetsDir() const { return assetsDir_; }
    // The decoded pictures, keyed "<lower-case bundle>:<picture>". Other loaders of the same
    // bundles keep theirs here too, so a picture is decoded and held once, in one budget.
    SpriteCache& Cache() { return sprites_; }

private:
    SpritePtr Remember(std::string key, SpritePtr sprite);

    std::string assetsDir_;
    // A missing bundle or picture is cached as nullptr so it is looked for (and logged) once.
    std::map<std::string, std::unique_ptr<Bundle>, std::less<>> bundles_;
    SpriteCache sprites_;
};

}  // namespace engine
