#include "dressup/RoleItem.h"

#include "dressup/DressAssets.h"
#include "dressup/DressData.h"
#include "dressup/RoleTint.h"
#include "engine/scene/Graphic.h"

void RoleItem::Awake() { image = GetNode().GetComponent<engine::Image>(); }

void RoleItem::Start() {
    if (m_table.aminType == AnimType::None) return;
    frameStrArr = FrameNames(m_table);
    anim_ = StartCoroutine(PlayFrameAnim());
}

void RoleItem::OnDestroy() {
    StopFrameAnim();
    // The panel may already have dropped its data; then there is no map to keep.
    if (!DressData::HasInstance()) return;
    auto& dict = DressData::Instance().RoleItemDict();
    auto it = dict.find(m_table.ID);
    if (it != dict.end() && it->second == this) dict.erase(it);
}

void RoleItem::SetSprite(const engine::SpritePtr& sprite) {
    auto* img = image.get();
    if (!img) return;
    if (!sprite) {
        // A picture that failed to load (logged where it failed) must not leave the view's
        // plain full-screen box in front of the doll: a view that never had one draws nothing.
        if (!img->sprite) img->GetNode().SetSize({0, 0});
        return;
    }
    img->sprite = sprite;
    img->GetNode().SetSize({sprite->Width() * roletint::kLayerPixelScale, sprite->Height() * roletint::kLayerPixelScale});
}

void RoleItem::StopFrameAnim() {
    if (anim_) StopCoroutine(anim_);
    anim_ = 0;
}

std::vector<std::string> RoleItem::FrameNames(const DressJsonObject& record) {
    std::vector<std::string> names;
    const std::string id = std::to_string(record.ID);
    const int n = record.num_frames;
    auto frame = [&](int k) { return k == 0 ? id : id + "_" + std::to_string(k); };
    switch (record.aminType) {
    case AnimType::None:
        break;
    case AnimType::Restar:
        for (int k = 0; k < n; ++k) names.push_back(frame(k));
        break;
    case AnimType::Yoyo:
        if (n <= 0) break;
        for (int k = 0; k < n; ++k) names.push_back(frame(k));
        for (int k = n - 2; k >= 1; --k) names.push_back(frame(k));
        if (n > 1) names.push_back(id);  // a single frame is already the plain picture
        break;
    }
    return names;
}

engine::Routine RoleItem::PlayFrameAnim() {
    for (;;) {
        for (int pass = 0; pass < m_table.loop_Sum; ++pass) {
            for (frameIndex = 0; frameIndex < int(frameStrArr.size()); ++frameIndex) {
                // Frames share the item's size: set the picture without resizing.
                if (auto* img = image.get()) {
                    if (auto sprite = dressup::ItemSprite(frameStrArr[frameIndex])) img->sprite = sprite;
                }
                co_await engine::Seconds{m_table.tim_frames};
            }
            frameIndex = 0;
        }
        co_await engine::Seconds{m_table.tim_Delay};
    }
}
