// The engine's own component types as view templates name them.
#include <spdlog/spdlog.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/views/ViewJson.h"
#include "engine/views/ViewTemplate.h"
#include "engine/views/WideLayout.h"

namespace engine {

using nlohmann::json;
using view::Get;

namespace {

// The node at `path` below `from`; a missing one is an error of the template.
Node& Below(Node& from, const json& props, const char* key) {
    // An absent key would look up an empty path. The builders below test contains first, so an
    // optional link that is not given is skipped instead of failing here.
    auto path = Get<std::string>(props, key, "");
    Node* n = from.Find(path);
    if (!n) throw std::runtime_error(std::string("'") + key + "' names no child '" + path + "'");
    return *n;
}

// Shared by Image and Text. A key that is absent leaves the value the component was constructed
// with.
void ReadGraphic(Graphic& g, const json& p) {
    if (p.contains("color")) g.color = view::ToColor(p["color"], "color");
    g.raycastTarget = Get(p, "raycast", g.raycastTarget);
}

Padding ReadPadding(const json& p) {
    Padding pad;
    auto it = p.find("padding");
    if (it == p.end()) return pad;
    if (it->is_number()) {
        float v = it->get<float>();
        // One number pads all four sides alike: 8 becomes {8, 8, 8, 8}.
        return {v, v, v, v};
    }
    // The size is checked before the four elements are indexed, and their order must match the
    // field order of Padding.
    if (!it->is_array() || it->size() != 4) throw std::runtime_error("'padding' must be a number or [l, r, t, b]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// Common part of the linear and grid groups. Padding is always assigned, while the alignment
// changes only when the template names one.
void ReadGroup(LayoutGroup& g, const json& p) {
    g.padding = ReadPadding(p);
    if (p.contains("align")) g.childAlignment = view::ToTextAnchor(p["align"], "align");
}

// An absent key means unconstrained, but a misspelt value throws, so a typo cannot pass as the
// default.
ContentSizeFitter::Fit ToFit(const json& p, const char* key) {
    auto s = Get<std::string>(p, key, "unconstrained");
    if (s == "preferred") return ContentSizeFitter::Fit::PreferredSize;
    if (s == "unconstrained") return ContentSizeFitter::Fit::Unconstrained;
    throw std::runtime_error(std::string("'") + key + "' must be \"unconstrained\" or \"preferred\"");
}

}  // namespace

// Each builder adds its component to the node and fills it from the component's own JSON entry. A
// bad value throws, and TemplateLibrary::Build catches that to add the file and node name. Build
// creates components before the node's children, so a builder that links to a child has to queue
// that step with ctx.Later.
ComponentFactory::ComponentFactory() {
    Register("Image", [](Node& n, const json& p, BuildContext& ctx) {
        auto* img = n.AddComponent<Image>();
        ReadGraphic(*img, p);
        if (auto ref = Get<std::string>(p, "sprite", ""); !ref.empty()) {
            img->sprite = ctx.world().sprites().Resolve(ref);
            // A picture that cannot be resolved is only a warning: the view is still built, with
            // the image's sprite left null.
            if (!img->sprite) spdlog::warn("{}: node '{}': no picture '{}'", ctx.file(), n.Name(), ref);
        }
        auto type = Get<std::string>(p, "imageType", "simple");
        // The name is checked first, because the assignment below treats everything except "tiled"
        // as simple.
        if (type != "simple" && type != "tiled") throw std::runtime_error("'imageType' must be \"simple\" or \"tiled\"");
        img->type = type == "tiled" ? Image::Type::Tiled : Image::Type::Simple;
        img->preserveAspect = Get(p, "preserveAspect", false);
        img->cover = Get(p, "cover", false);
        // Needs a resolved sprite, so the request is dropped when the picture was missing. Build
        // applies the node's "rect" before its components, so this comes after any size given
        // there.
        if (Get(p, "nativeSize", false) && img->sprite) img->SetNativeSize();
    });
    Register("Text", [](Node& n, const json& p, BuildContext&) {
        auto* t = n.AddComponent<Text>();
        ReadGraphic(*t, p);
        t->text = Get<std::string>(p, "text", "");
        // Passing the field as its own fallback keeps the defaults in the Text class; the template
        // changes only what it mentions.
        t->fontSize = Get(p, "size", t->fontSize);
        if (p.contains("align")) t->alignment = view::ToTextAnchor(p["align"], "align");
        t->wrap = Get(p, "wrap", t->wrap);
        t->bold = Get(p, "bold", t->bold);
        t->bestFit = Get(p, "bestFit", t->bestFit);
    });
    Register("Button", [](Node& n, const json& p, BuildContext& ctx) {
        auto* b = n.AddComponent<Button>();
        b->interactable = Get(p, "interactable", true);
        if (p.contains("pressedColor")) b->pressedColor = view::ToColor(p["pressedColor"], "pressedColor");
        // The target is a path to a child, which does not exist yet while this builder runs. The
        // closure copies p because it runs after the builder has returned.
        if (p.contains("target"))
            ctx.Later([b, &n, p] {
                // Asking for the base type Graphic lets the target be an Image or a Text.
                auto* g = Below(n, p, "target").GetComponent<Graphic>();
                if (!g) throw std::runtime_error("'target' has no graphic");
                b->targetGraphic = Ref<Graphic>(g);
            });
    });
    Register("CanvasGroup", [](Node& n, const json& p, BuildContext&) {
        auto* g = n.AddComponent<CanvasGroup>();
        g->alpha = Get(p, "alpha", 1.f);
        g->interactable = Get(p, "interactable", true);
        g->blocksRaycasts = Get(p, "blocksRaycasts", true);
    });
    Register("Canvas", [](Node& n, const json& p, BuildContext&) {
        n.AddComponent<Canvas>()->sortingOrder = Get(p, "sortingOrder", 0);
    });
    Register("CanvasScaler", [](Node& n, const json& p, BuildContext&) {
        auto* s = n.AddComponent<CanvasScaler>();
        if (p.contains("reference")) s->referenceResolution = view::ToVec2(p["reference"], "reference");
        s->matchWidthOrHeight = Get(p, "match", 0.f);
    });
    Register("RectMask", [](Node& n, const json&, BuildContext&) { n.AddComponent<RectMask>(); });
    Register("Backdrop", [](Node& n, const json& p, BuildContext&) {
        auto* b = n.AddComponent<Backdrop>();
        if (p.contains("shade")) b->shade = view::ToColor(p["shade"], "shade");
    });
    Register("WideFit", [](Node& n, const json& p, BuildContext&) {
        // The box has no default, so its absence is an error; "max" is optional and falls back to
        // 1.6.
        if (!p.contains("box")) throw std::runtime_error("'box' is required");
        n.AddComponent<WideFit>(view::ToVec2(p["box"], "box"), Get(p, "max", 1.6f));
    });
    Register("Slider", [](Node& n, const json& p, BuildContext& ctx) {
        auto* s = n.AddComponent<Slider>();
        s->interactable = Get(p, "interactable", true);
        auto dir = Get<std::string>(p, "direction", "leftToRight");
        // Checked before the conversion below, which would turn any unknown name into BottomToTop.
        if (dir != "leftToRight" && dir != "bottomToTop")
            throw std::runtime_error("'direction' must be \"leftToRight\" or \"bottomToTop\"");
        s->direction = dir == "leftToRight" ? Slider::Direction::LeftToRight : Slider::Direction::BottomToTop;
        float value = Get(p, "value", 0.f);
        // Order matters here: SetValueWithoutNotify writes the anchors of the fill and handle, so
        // both must be assigned first. Running after the children are built also means the value
        // wins over anchors from the children's own "rect" along the slider's axis. With value 0.3
        // the fill spans 0 to 0.3 and the handle sits at 0.3.
        ctx.Later([s, &n, p, value] {
            if (p.contains("fill")) s->fillRect = NodeRef(&Below(n, p, "fill"));
            if (p.contains("handle")) s->handleRect = NodeRef(&Below(n, p, "handle"));
            s->SetValueWithoutNotify(value);
        });
    });
    Register("ScrollRect", [](Node& n, const json& p, BuildContext& ctx) {
        auto* s = n.AddComponent<ScrollRect>();
        s->horizontal = Get(p, "horizontal", false);
        s->vertical = Get(p, "vertical", true);
        s->scrollSensitivity = Get(p, "sensitivity", s->scrollSensitivity);
        // Both nodes are children found by path, hence the delay. Leaving out "viewport" keeps it
        // unset, and the ScrollRect then uses its own node.
        ctx.Later([s, &n, p] {
            if (p.contains("content")) s->content = NodeRef(&Below(n, p, "content"));
            if (p.contains("viewport")) s->viewport = NodeRef(&Below(n, p, "viewport"));
        });
    });
    Register("InputField", [](Node& n, const json& p, BuildContext& ctx) {
        auto* f = n.AddComponent<InputField>();
        f->interactable = Get(p, "interactable", true);
        f->characterLimit = Get(p, "limit", 0);
        auto value = Get<std::string>(p, "value", "");
        // As with the slider, the links are set before the value, so the text component and
        // placeholder are in place when the initial text arrives.
        ctx.Later([f, &n, p, value] {
            if (p.contains("text")) {
                auto* t = Below(n, p, "text").GetComponent<Text>();
                if (!t) throw std::runtime_error("'text' has no Text");
                f->textComponent = Ref<Text>(t);
            }
            if (p.contains("placeholder")) f->placeholder = NodeRef(&Below(n, p, "placeholder"));
            f->SetTextWithoutNotify(value);
        });
    });
    // Shared by the horizontal and vertical groups, where spacing is a single number along the
    // main axis. The builders capture this lambda by copy, since the local is gone once the
    // constructor returns.
    auto linear = [](LinearLayoutGroup& g, const json& p) {
        ReadGroup(g, p);
        g.spacing = Get(p, "spacing", 0.f);
        g.childControlMain = Get(p, "controlMain", false);
        g.childControlCross = Get(p, "controlCross", false);
    };
    Register("HorizontalLayoutGroup", [linear](Node& n, const json& p, BuildContext&) {
        linear(*n.AddComponent<HorizontalLayoutGroup>(), p);
    });
    Register("VerticalLayoutGroup", [linear](Node& n, const json& p, BuildContext&) {
        linear(*n.AddComponent<VerticalLayoutGroup>(), p);
    });
    Register("GridLayoutGroup", [](Node& n, const json& p, BuildContext&) {
        auto* g = n.AddComponent<GridLayoutGroup>();
        ReadGroup(*g, p);
        if (p.contains("cell")) g->cellSize = view::ToVec2(p["cell"], "cell");
        // Unlike "cell", spacing also accepts one number for both axes: 8 becomes {8, 8}.
        if (p.contains("spacing")) g->spacing = view::ToVec2(p["spacing"], "spacing", true);
        auto c = Get<std::string>(p, "constraint", "flexible");
        if (c == "flexible") g->constraint = GridLayoutGroup::Constraint::Flexible;
        else if (c == "columns") g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        else if (c == "rows") g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
        else throw std::runtime_error("'constraint' must be \"flexible\", \"columns\" or \"rows\"");
        // Read whatever the constraint is; when absent, the component's own default count stays.
        g->constraintCount = Get(p, "count", g->constraintCount);
    });
    Register("ContentSizeFitter", [](Node& n, const json& p, BuildContext&) {
        auto* f = n.AddComponent<ContentSizeFitter>();
        f->horizontalFit = ToFit(p, "horizontal");
        f->verticalFit = ToFit(p, "vertical");
    });
}

}  // namespace engine
