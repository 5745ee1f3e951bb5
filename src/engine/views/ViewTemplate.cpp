// Loading, checking and instantiating view templates.
#include "engine/views/ViewTemplate.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/base/JsonLimits.h"
#include "engine/scene/World.h"
#include "engine/views/ViewJson.h"
#include "engine/views/WideLayout.h"

namespace engine {

using nlohmann::json;

namespace {

// Resource paths stay inside views/: no absolute paths, no "..", no backslashes.
bool SafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen: for "a/" the last pass starts at 2,
    // the string's length, and finds an empty segment.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        auto seg = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The empty test also refuses doubled slashes, as in "a//b".
        if (seg.empty() || seg == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

// An error that already names its file and node; passed up unchanged.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string FileOf(const ViewTemplate& v) { return "views/" + v.path + ".json"; }

// Writes only the fields whose keys are present. Build relies on this to lay a referencing entry's
// rect or a "wideRect" over values that are already set.
void ApplyRect(const json& r, RectTransform& t) {
    if (!r.is_object()) throw std::runtime_error("'rect' must be an object");
    if (auto it = r.find("anchor"); it != r.end()) {
        if (!it->is_string() || !view::AnchorShorthand(it->get<std::string>(), t.anchorMin, t.anchorMax))
            throw std::runtime_error("'anchor' is not an anchor name");
    }
    // Read after the "anchor" shorthand, so an explicit corner overrides that half of the named
    // box.
    if (r.contains("anchorMin")) t.anchorMin = view::ToVec2(r["anchorMin"], "anchorMin");
    if (r.contains("anchorMax")) t.anchorMax = view::ToVec2(r["anchorMax"], "anchorMax");
    if (auto it = r.find("pivot"); it != r.end()) {
        Vec2 unused;
        if (it->is_string()) {
            // The lookup fills a min and a max, but a pivot is one point. Point names have both
            // equal, so min serves: "topLeft" gives {0, 1}. Stretch names describe two different
            // points and are refused.
            if (!view::AnchorShorthand(it->get<std::string>(), t.pivot, unused) || it->get<std::string>().starts_with("stretch"))
                throw std::runtime_error("'pivot' is not a point name");
        } else {
            t.pivot = view::ToVec2(*it, "pivot");
        }
    }
    if (r.contains("pos")) t.anchoredPosition = view::ToVec2(r["pos"], "pos");
    if (r.contains("size")) t.sizeDelta = view::ToVec2(r["size"], "size");
    if (r.contains("scale")) {
        // A single number scales both axes: 2 gives {2, 2, 1}, with z always 1.
        Vec2 s = view::ToVec2(r["scale"], "scale", true);
        t.localScale = {s.x, s.y, 1};
    }
    t.localEulerAngles.z = view::Get(r, "rot", t.localEulerAngles.z);
}

}  // namespace

// "menus/shop" gives "shop", and a path without a slash comes back whole. The result points into
// the argument, so it must not outlive that string.
std::string_view LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void BuildContext::RunLater() {
    // The list is moved out before anything runs, so later_ can change while the callbacks
    // execute. Anything queued meanwhile waits for another RunLater.
    auto later = std::move(later_);
    later_.clear();
    for (auto& fn : later) fn();
}

// Registering a name again replaces its earlier builder.
void ComponentFactory::Register(std::string type, Builder builder) { builders_[std::move(type)] = std::move(builder); }

// Returns null for an unknown type. Validate turns that into an error, which is why Build
// dereferences the result without a check.
const ComponentFactory::Builder* ComponentFactory::Find(std::string_view type) const {
    auto it = builders_.find(type);
    return it == builders_.end() ? nullptr : &it->second;
}

TemplateLibrary::TemplateLibrary(World& world) : world_(world) {}

// Logs the reason and returns null for malformed JSON or a root that is not an object. The result
// is not cached here; Load does that.
ViewTemplatePtr TemplateLibrary::Parse(std::string path, std::string_view text) {
    auto v = std::make_shared<ViewTemplate>();
    v->path = std::move(path);
    std::string error;
    v->root = ParseJsonBounded(text, &error, /*comments=*/true);
    if (v->root.is_discarded()) {
        spdlog::error("{}: {}", FileOf(*v), error);
        return nullptr;
    }
    if (!v->root.is_object()) {
        spdlog::error("{}: the root must be an object", FileOf(*v));
        return nullptr;
    }
    return v;
}

ViewTemplatePtr TemplateLibrary::Load(std::string_view path) {
    // A hit may be a null pointer, recorded by an earlier failed load.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    ViewTemplatePtr v;
    if (!SafeResourcePath(path)) {
        spdlog::error("view template path '{}' is not a resource path", path);
    } else {
        std::string file = world_.AssetsDir() + "/views/" + std::string(path) + ".json";
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            spdlog::error("view template '{}' not found ({})", path, file);
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            v = Parse(std::string(path), ss.str());
        }
    }
    // Failures are stored too, so a bad path is logged once and later loads return null without
    // touching the disk again.
    cache_.emplace(std::string(path), v);
    return v;
}

// Checks the whole tree, nested templates included, before any node is created. Build depends on
// what passes here: known component types, proper lists and templates that load. nodePath is one
// shared buffer, extended on the way down and used only for messages.
bool TemplateLibrary::Validate(const ViewTemplate& view, const json& j, std::string& nodePath,
                               std::vector<std::string>& stack, int depth) {
    auto fail = [&](const std::string& what) {
        // The path of a refused deep tree would be huge: its start is enough to find it.
        constexpr size_t kShown = 200;
        spdlog::error("{}: node '{}{}': {}", FileOf(view), nodePath.substr(0, kShown),
                      nodePath.size() > kShown ? "..." : "", what);
        return false;
    };
    if (depth > kMaxNodeDepth) return fail("nodes nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    if (!j.is_object()) return fail("a node must be an object");
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string()) return fail("'template' must be a path");
        auto path = it->get<std::string>();
        // The stack holds the templates being expanded right now, not all that were seen. Siblings
        // may therefore use the same template, while A including B including A is refused.
        if (std::find(stack.begin(), stack.end(), path) != stack.end())
            return fail("template '" + path + "' includes itself");
        auto nested = Load(path);
        if (!nested) return fail("template '" + path + "' is missing or malformed");
        stack.push_back(path);
        std::string nestedPath(LastSegment(path));
        // The nested root takes the place of the referencing node, so the depth stays the same
        // instead of growing by one.
        bool ok = Validate(*nested, nested->root, nestedPath, stack, depth);
        stack.pop_back();
        return ok;
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return fail("'components' must be a list");
        for (auto& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return fail("a component needs a \"type\"");
            auto type = c["type"].get<std::string>();
            if (!factory_.Find(type)) return fail("unknown component type '" + type + "'");
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return fail("'children' must be a list");
        for (auto& ch : *it) {
            // The child has not been checked yet, so its name is picked defensively: its own name,
            // else the last part of its template path, else "?".
            std::string name = ch.is_object() && ch.contains("name") && ch["name"].is_string()
                                   ? ch["name"].get<std::string>()
                                   : (ch.is_object() && ch.contains("template") && ch["template"].is_string()
                                          ? std::string(LastSegment(ch["template"].get<std::string>()))
                                          : std::string("?"));
            // Remembering the length lets the buffer be cut back after each child: "Shop" becomes
            // "Shop/Buy" and then "Shop" again, on failure as well as success.
            const size_t mark = nodePath.size();
            nodePath += '/';
            nodePath += name;
            const bool ok = Validate(view, ch, nodePath, stack, depth + 1);
            nodePath.resize(mark);
            if (!ok) return false;
        }
    }
    return true;
}

// Expects a tree that passed Validate. The order is rect, components, children, wide rect and
// finally the active state, so component builders see the node's rect already applied but none of
// its children.
void TemplateLibrary::Build(const ViewTemplate& view, const json& j, Node& node, BuildContext& ctx) {
    try {
        if (auto it = j.find("rect"); it != j.end()) ApplyRect(*it, node.rect());
        if (auto it = j.find("components"); it != j.end())
            for (auto& c : *it) {
                // Counting first means that "enabled": false switches off everything the builder
                // added, even if that is more than one component, and leaves earlier components
                // alone.
                size_t before = node.Components().size();
                (*factory_.Find(c["type"].get<std::string>()))(node, c, ctx);
                if (!view::Get(c, "enabled", true))
                    for (size_t i = before; i < node.Components().size(); ++i) node.Components()[i]->enabled = false;
            }
        if (auto it = j.find("children"); it != j.end())
            for (auto& ch : *it) {
                if (auto t = ch.find("template"); t != ch.end()) {
                    auto path = t->get<std::string>();
                    auto nested = Load(path);  // validated: present
                    auto child = node.CreateChild(view::Get<std::string>(ch, "name", std::string(LastSegment(path))));
                    // The nested template gets its own context, so its messages name its own file.
                    // Its deferred links run as soon as its subtree is complete, before the outer
                    // template goes on.
                    BuildContext inner(world_, FileOf(*nested));
                    Build(*nested, nested->root, *child, inner);
                    inner.RunLater();
                    // The referencing entry overrides the nested root's place and state.
                    if (auto r = ch.find("rect"); r != ch.end()) ApplyRect(*r, child->rect());
                    // Applied only when the entry has the key; otherwise the state set by the
                    // nested root stands.
                    if (ch.contains("active")) child->SetActive(view::Get(ch, "active", true));
                } else {
                    auto child = node.CreateChild(view::Get<std::string>(ch, "name", "Node"));
                    Build(view, ch, *child, ctx);
                }
            }
        if (auto it = j.find("wideRect"); it != j.end()) {
            // Starts as a copy of the normal rect, so "wideRect" needs to list only the fields
            // that differ.
            RectTransform wide = node.rect();
            ApplyRect(*it, wide);
            node.AddComponent<WideRect>(node.rect(), wide)->Apply();
        }
        node.SetActive(view::Get(j, "active", true));
    } catch (const TemplateError&) {
        // The innermost node has already put its name in the message. Without this clause each
        // ancestor would wrap the error again with its own.
        throw;
    } catch (const std::exception& e) {
        throw TemplateError(FileOf(view) + ": node '" + node.Name() + "': " + e.what());
    }
}

NodePtr TemplateLibrary::Instantiate(std::string_view path, Node* parent) {
    auto v = Load(path);
    return v ? Instantiate(*v, parent) : nullptr;
}

NodePtr TemplateLibrary::Instantiate(const ViewTemplate& view, Node* parent) {
    // Seeded with the view's own path, so a template that includes itself directly is caught as
    // well.
    std::vector<std::string> stack{view.path};
    // A view with an empty path has no file name to use, so the root's "name" or "View" serves
    // instead.
    std::string name = view.path.empty() ? view::Get<std::string>(view.root, "name", "View")
                                         : std::string(LastSegment(view.path));
    std::string nodePath = name;
    if (!Validate(view, view.root, nodePath, stack, 1)) return nullptr;
    World::AwakeBatch batch(world_);  // every node and component exists before any Awake
    NodePtr root = world_.CreateNode(name, parent);
    BuildContext ctx(world_, FileOf(view));
    try {
        Build(view, view.root, *root, ctx);
        // Runs once the whole tree exists, because the queued steps look up children by path.
        ctx.RunLater();
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        // Removes the partly built tree, so a failed call leaves no nodes under the parent. The
        // awake batch is still open at this point, since it was declared outside the try block.
        root->Destroy();
        return nullptr;
    }
    return root;
}

}  // namespace engine
