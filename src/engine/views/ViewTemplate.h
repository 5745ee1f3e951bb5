#pragma once
// View templates: node trees with rect transforms and components, kept as JSON files
// `<assets>/views/<path>.json` and addressed by path without extension ("Panel/DressPanel").
//
// Format (comments allowed). A node is an object; every key is optional:
//   {
//     "name": "Save",                 // the root's name is replaced by the path's last segment
//     "active": true,
//     "rect": {
//       "anchor": "stretch",          // shorthand, or "anchorMin"/"anchorMax": [x, y]
//       "pivot": [0.5, 1],            // [x, y] or a shorthand name (below)
//       "pos": [0, -40],              // anchored position
//       "size": [200, 80],            // size delta (the size itself for point anchors)
//       "scale": 1.2,                 // number or [x, y]
//       "rot": 15                     // z rotation in degrees
//     },
//     "wideRect": { "pos": [400, 0] },  // read over "rect" on screens wider than tall
//     "components": [ { "type": "Image", ... }, ... ],
//     "children": [ ... ]
//   }
// A child may instead be `{"template": "Prefabs/Dress/DressItem", ...}`: an instance of
// that template (named after its last segment unless "name" is given) whose "active" and
// "rect" keys, when present, override the nested root's.
//
// Anchor / pivot shorthands: "center", "top", "bottom", "left", "right", "topLeft",
// "topRight", "bottomLeft", "bottomRight"; anchors also take "stretch" (whole parent),
// "stretchTop", "stretchBottom", "stretchMiddle" (full width at that height),
// "stretchLeft", "stretchRight", "stretchCenter" (full height at that x).
//
// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1. Every component takes
// "enabled". Child references are paths below the component's node.
//   Image        sprite ("thumb/ui:button" / "item/1203"), color, imageType "simple"|"tiled",
//                raycast, preserveAspect, cover (fill keeping the aspect, cut around the pivot),
//                nativeSize
//   Text         text, size, color, align (TextAnchor name: "MiddleCenter", ... or
//                "left"|"center"|"right"), wrap, bold, bestFit, raycast
//   Button       interactable, target (path to the tinted graphic), pressedColor
//   CanvasGroup  alpha, interactable, blocksRaycasts
//   Canvas       sortingOrder          CanvasScaler  reference [w, h], match
//   RectMask     -             Backdrop     shade (colour; default: the node's Image colour)
//   WideFit      box [w, h] (the least room the window needs), max (largest magnification, 1.6)
//   Slider       fill, handle (paths), value, interactable, direction "leftToRight"|"bottomToTop"
//   ScrollRect   content, viewport (paths), horizontal, vertical, sensitivity
//   InputField   text, placeholder (paths), limit, value, interactable
//   HorizontalLayoutGroup / VerticalLayoutGroup
//                padding (number or [left, right, top, bottom]), spacing, align,
//                controlMain, controlCross
//   GridLayoutGroup  padding, cell [w, h], spacing [x, y], align,
//                constraint "flexible"|"columns"|"rows", count
//   ContentSizeFitter  horizontal, vertical: "unconstrained"|"preferred"
// Game code adds types through TemplateLibrary::factory(). An unknown type, a nested
// template that is missing or includes itself, or a malformed value is an error naming
// the file and node: nothing is instantiated.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"

namespace engine {

class World;
class Component;

// One parsed template file.
struct ViewTemplate {
    std::string path;     // "Panel/DressPanel"
    nlohmann::json root;  // the root node object
};
using ViewTemplatePtr = std::shared_ptr<const ViewTemplate>;

// What a component builder is given besides its node and properties.
class BuildContext {
public:
    BuildContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}
    World& world() const { return world_; }
    // File being instantiated, for error messages.
    const std::string& file() const { return file_; }
    // Runs `fn` once the whole instance exists (to resolve child paths).
    void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
    // Runs and clears the queued Later calls.
    void RunLater();

private:
    World& world_;
    std::string file_;
    std::vector<std::function<void()>> later_;
};

// Builds components by type name from their JSON properties.
class ComponentFactory {
public:
    // Adds the component to `node` and applies `props`; may throw on malformed values.
    using Builder = std::function<void(Node& node, const nlohmann::json& props, BuildContext& ctx)>;
    ComponentFactory();  // registers the engine's own components
    // Adds or replaces a type.
    void Register(std::string type, Builder builder);
    const Builder* Find(std::string_view type) const;

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

class TemplateLibrary {
public:
    // Deepest node tree an instance may have (the game's own views nest under ten); a deeper
    // one is refused before building, so building and drawing never recurse unboundedly.
    static constexpr int kMaxNodeDepth = 64;

    explicit TemplateLibrary(World& world);

    // The template at `path`, loaded once; nullptr (also cached) when missing or malformed.
    ViewTemplatePtr Load(std::string_view path);
    // Parses a template from text (tests, generated views); nullptr with a log line on error.
    static ViewTemplatePtr Parse(std::string path, std::string_view json);
    // Builds an instance under `parent` (nullptr: the scene root), root named after the
    // path's last segment. nullptr (and nothing attached) on error.
    NodePtr Instantiate(std::string_view path, Node* parent);
    NodePtr Instantiate(const ViewTemplate& view, Node* parent);
    // Drops the cache (after assets change on disk).
    void Clear() { cache_.clear(); }
    ComponentFactory& factory() { return factory_; }

private:
    // Checks types, nested templates and depth before anything is built; false after
    // logging. `nodePath` is grown and restored in place (no copy per level); `depth`
    // counts nodes from the instance root, across nested templates.
    bool Validate(const ViewTemplate& view, const nlohmann::json& node, std::string& nodePath,
                  std::vector<std::string>& stack, int depth);
    void Build(const ViewTemplate& view, const nlohmann::json& j, Node& node, BuildContext& ctx);

    World& world_;
    ComponentFactory factory_;
    std::map<std::string, ViewTemplatePtr, std::less<>> cache_;
};

// Last segment of a resource path ("Prefabs/Dress/DressItem" -> "DressItem").
std::string_view LastSegment(std::string_view path);

}  // namespace engine
