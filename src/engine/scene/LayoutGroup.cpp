// Layout groups and the content size fitter.
#include "engine/scene/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Assign only on change: every rect write invalidates the world's layout caches.
void SetIfChanged(Node& n, Vec2 anchor, Vec2 pos, Vec2 sizeDelta) {
    // The std::as_const picks the const rect() overload. The non-const one calls MarkDirty, so
    // merely comparing through it would count as a change.
    const RectTransform& r = std::as_const(n).rect();
    if (r.anchorMin == anchor && r.anchorMax == anchor && r.anchoredPosition == pos && r.sizeDelta == sizeDelta)
        return;
    // MarkDirty runs here, ahead of the writes, and one reference serves all four fields. Don't
    // read the layout before the last assignment, or a half-written rect could be cached.
    auto& w = n.rect();
    w.anchorMin = w.anchorMax = anchor;
    w.anchoredPosition = pos;
    w.sizeDelta = sizeDelta;
}
}  // namespace

std::vector<Node*> LayoutGroup::LayoutChildren() const {
    std::vector<Node*> out;
    // Destroyed nodes can still be in the list until the end of the frame; skipping them closes
    // their slot at once.
    for (auto& ch : GetNode().Children())
        if (ch->ActiveSelf() && !ch->IsDestroyed()) out.push_back(ch.get());
    return out;
}

void LayoutGroup::Place(Node& child, Vec2 topLeft, Vec2 size) {
    // Anchored at the parent's top-left: the pivot's offset from there, y up.
    Vec2 pivot = std::as_const(child).rect().pivot;
    // With pivot (0.5, 0.5), topLeft (10, 20) and size 100 x 40 this gives (10 + 50, -(20 + 20)) =
    // (60, -40).
    Vec2 pos{topLeft.x + pivot.x * size.x, -(topLeft.y + (1 - pivot.y) * size.y)};
    // Both anchors sit on one point, so the anchor box is empty and sizeDelta is the whole size.
    SetIfChanged(child, {0, 1}, pos, size);
}

bool LayoutGroup::AddInputs(LayoutInputs& in) const {
    in.numbers.insert(in.numbers.end(),
                      {padding.left, padding.right, padding.top, padding.bottom, float(int(childAlignment))});
    return true;
}

Vec2 LayoutGroup::AlignmentFraction() const {
    // Reads the enum as row * 3 + column: value 5 is row 1, column 2 and gives (1, 0.5).
    // Reordering the enumerators would break this.
    int a = int(childAlignment);
    return {(a % 3) * 0.5f, (a / 3) * 0.5f};
}

// ---- horizontal / vertical ----

Vec2 LinearLayoutGroup::PreferredSize() const {
    auto kids = LayoutChildren();
    float main = 0, cross = 0;
    for (Node* c : kids) {
        // Measures the children's current sizes even when a childControl flag is set, so the
        // result then reflects what the last ApplyLayout gave them.
        Vec2 s = c->Size();
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
    }
    // The size is unsigned, so the check keeps an empty group from wrapping around. Three children
    // 50 long with spacing 10 need 150 + 20 = 170.
    if (kids.size() > 1) main += spacing * float(kids.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return vertical_ ? Vec2{cross, main} + pad : Vec2{main, cross} + pad;
}

bool LinearLayoutGroup::AddInputs(LayoutInputs& in) const {
    LayoutGroup::AddInputs(in);
    in.numbers.insert(in.numbers.end(), {spacing, childControlCross ? 1.f : 0.f, childControlMain ? 1.f : 0.f});
    return true;
}

void LinearLayoutGroup::ApplyLayout() {
    auto kids = LayoutChildren();
    // Past this point the child count is a divisor and has 1 taken from it, so it must not be
    // zero.
    if (kids.empty()) return;
    Vec2 size = GetNode().Size();
    Vec2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    float innerMain = vertical_ ? inner.y : inner.x, innerCross = vertical_ ? inner.x : inner.y;
    float gaps = spacing * float(kids.size() - 1);
    // An inner length of 320 with three children and spacing 10 leaves (320 - 20) / 3 = 100 for
    // each.
    float share = (innerMain - gaps) / float(kids.size());

    std::vector<Vec2> sizes;
    float used = gaps;
    for (Node* c : kids) {
        Vec2 s = c->Size();
        // References into the local copy, so the overrides below end up in the size that is
        // stored.
        float& m = vertical_ ? s.y : s.x;
        float& x = vertical_ ? s.x : s.y;
        // The share goes negative when the gaps alone exceed the padded length; the children then
        // get zero length.
        if (childControlMain) m = std::max(0.f, share);
        if (childControlCross) x = std::max(0.f, innerCross);
        used += m;
        sizes.push_back(s);
    }
    Vec2 frac = AlignmentFraction();
    float mainFrac = vertical_ ? frac.y : frac.x, crossFrac = vertical_ ? frac.x : frac.y;
    // Free space before the block: 320 inner and 200 used, centred, starts at 60. When the
    // children overflow, this is negative and a centred block spills over both ends.
    float cursor = (innerMain - used) * mainFrac;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 s = sizes[i];
        float m = vertical_ ? s.y : s.x, x = vertical_ ? s.x : s.y;
        // On the cross axis each child is aligned by its own size, not as part of a common block.
        float crossOff = (innerCross - x) * crossFrac;
        Vec2 tl = vertical_ ? Vec2{padding.left + crossOff, padding.top + cursor}
                            : Vec2{padding.left + cursor, padding.top + crossOff};
        Place(*kids[i], tl, s);
        cursor += m + spacing;
    }
}

// ---- grid ----

int GridLayoutGroup::Columns() const {
    size_t n = LayoutChildren().size();
    int count = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount: return count;
        // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2)
        // / 3 = 3 columns.
        case Constraint::FixedRowCount: return std::max(1, int((n + size_t(count) - 1) / size_t(count)));
        case Constraint::Flexible: break;
    }
    float width = GetNode().Size().x - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    // k columns take k cells but k - 1 gaps, so one gap is added before dividing: width 320, cell
    // 100, gap 10 gives 330 / 110 = 3. The small extra stops rounding from losing a column that
    // fits exactly.
    int cols = step > 0 ? int(std::floor((width + spacing.x + 1e-3f) / step)) : 1;
    // A rect narrower than one cell still gets a column; callers divide by this result.
    return std::max(1, cols);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    size_t n = LayoutChildren().size();
    int cols = Columns();
    // With fewer children than columns, the empty columns take no width.
    int usedCols = int(std::min<size_t>(n, size_t(cols)));
    int rows = n == 0 ? 0 : int((n + size_t(cols) - 1) / size_t(cols));
    // Three cells of 100 with gaps of 10 span 320; zero cells span 0 rather than a negative gap.
    auto span = [](int k, float cell, float gap) { return k > 0 ? k * cell + (k - 1) * gap : 0.f; };
    return {padding.left + padding.right + span(usedCols, cellSize.x, spacing.x),
            padding.top + padding.bottom + span(rows, cellSize.y, spacing.y)};
}

bool GridLayoutGroup::AddInputs(LayoutInputs& in) const {
    LayoutGroup::AddInputs(in);
    in.numbers.insert(in.numbers.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, float(int(constraint)),
                                         float(constraintCount)});
    return true;
}

void GridLayoutGroup::ApplyLayout() {
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    int cols = Columns();
    int usedCols = int(std::min<size_t>(kids.size(), size_t(cols)));
    int rows = int((kids.size() + size_t(cols) - 1) / size_t(cols));
    Vec2 size = GetNode().Size();
    Vec2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 frac = AlignmentFraction();
    // The block is aligned as a whole, so a part-filled last row still starts at the block's left
    // edge.
    Vec2 origin{padding.left + (inner.x - block.x) * frac.x, padding.top + (inner.y - block.y) * frac.y};
    for (size_t i = 0; i < kids.size(); ++i) {
        // With 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
        int col = int(i % size_t(cols)), row = int(i / size_t(cols));
        Place(*kids[i], origin + Vec2{col * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y)}, cellSize);
    }
}

// ---- fitter ----

bool ContentSizeFitter::AddInputs(LayoutInputs& in) const {
    // Whatever it may size to: the group (whose settings it adds itself), the text, the
    // picture.
    const Node& n = GetNode();
    in.numbers.insert(in.numbers.end(), {float(int(horizontalFit)), float(int(verticalFit))});
    const LayoutGroup* g = n.GetComponent<LayoutGroup>();
    // Absent (-1) is kept apart from disabled (0), so adding, removing or toggling the group
    // changes the inputs.
    in.numbers.push_back(g ? (g->enabled ? 1.f : 0.f) : -1.f);
    if (const Text* t = n.GetComponent<Text>()) {
        in.numbers.insert(in.numbers.end(), {t->enabled ? 1.f : 0.f, float(t->fontSize), t->bold ? 1.f : 0.f,
                                             t->wrap ? 1.f : 0.f, float(int(t->alignment))});
        in.text += t->text;
        // The terminator marks where this text ends if more text is appended to the same inputs.
        in.text += '\0';
    } else {
        in.numbers.push_back(-1.f);
    }
    if (const Image* img = n.GetComponent<Image>()) {
        in.numbers.push_back(img->enabled ? 1.f : 0.f);
        if (img->sprite) in.numbers.insert(in.numbers.end(), {float(img->sprite->Width()), float(img->sprite->Height())});
    } else {
        in.numbers.push_back(-1.f);
    }
    return true;
}

void ContentSizeFitter::ApplyLayout() {
    Node& n = GetNode();
    // Starting from the current size leaves an axis unchanged when no branch below sets it.
    Vec2 want = n.Size();
    bool found = false;
    // The first enabled source wins. A disabled group falls through to the text, and a disabled
    // text to the image.
    if (auto* g = n.GetComponent<LayoutGroup>(); g && g->enabled) {
        want = g->PreferredSize();
        found = true;
    } else if (auto* t = n.GetComponent<Text>(); t && t->enabled) {
        if (horizontalFit == Fit::PreferredSize) want.x = t->PreferredWidth();
        // Height at the width just chosen, so a wrapped text grows downwards.
        // (Only on change: a write is news for the layout pass.)
        if (verticalFit == Fit::PreferredSize && horizontalFit == Fit::PreferredSize && n.Size().x != want.x)
            n.SetSize({want.x, n.Size().y});
        if (verticalFit == Fit::PreferredSize) want.y = t->PreferredHeight();
        found = true;
    } else if (auto* img = n.GetComponent<Image>(); img && img->enabled && img->sprite) {
        want = {float(img->sprite->Width()), float(img->sprite->Height())};
        found = true;
    }
    if (!found) return;
    Vec2 now = n.Size();
    Vec2 next{horizontalFit == Fit::PreferredSize ? want.x : now.x, verticalFit == Fit::PreferredSize ? want.y : now.y};
    // SetSize works by adding a float difference, so tiny rounding errors are tolerated; otherwise
    // they could mark the node dirty again on later passes.
    if (std::abs(next.x - now.x) > 1e-4f || std::abs(next.y - now.y) > 1e-4f) n.SetSize(next);
}

}  // namespace engine
