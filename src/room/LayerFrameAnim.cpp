/*
 * Plays a layer's frames as an endless coroutine. Start turns the table row into a list of picture
 * names once, and the coroutine then walks that list and puts each picture on the node's Image.
 * The row must be filled in before Start runs, because later changes to its frame count don't
 * reach the list.
 */
#include "room/LayerFrameAnim.h"

#include <algorithm>

#include "engine/Graphic.h"
#include "engine/Node.h"
#include "room/RoomAssets.h"

std::vector<std::string> FrameNames(const DressJsonObject& item) {
    std::vector<std::string> names;
    if (item.aminType == AnimType::None) return names;
    std::string id = std::to_string(item.ID);
    int n = std::max(item.num_frames, 1);
    for (int k = 0; k < n; ++k) names.push_back(k == 0 ? id : id + "_" + std::to_string(k));
    // Four Yoyo frames give ID, ID_1, ID_2, ID_3, ID_2, ID_1, ID; the next pass starts on ID too,
    // so that picture stays for two waits.
    if (item.aminType == AnimType::Yoyo && n > 1) {
        for (int k = n - 2; k >= 1; --k) names.push_back(id + "_" + std::to_string(k));
        names.push_back(id);
    }
    return names;
}

void LayerFrameAnim::Start() {
    frames_ = FrameNames(m_table);
    if (!frames_.empty()) StartCoroutine(Play());
}

engine::Routine LayerFrameAnim::Play() {
    // A frame or pause of zero would spin without yielding game time.
    float frameWait = std::max(m_table.tim_frames, 1.f / 60.f);
    float delay = std::max(m_table.tim_Delay, 1.f / 60.f);
    for (;;) {
        // With a loop_Sum of zero no frame is shown, but the pause below still yields.
        for (int pass = 0; pass < m_table.loop_Sum; ++pass) {
            for (auto& name : frames_) {
                auto* image = GetNode().GetComponent<engine::Image>();
                // A missing picture leaves the previous one standing and keeps the timing.
                if (auto sprite = ItemSprite(name); image && sprite) image->sprite = sprite;
                co_await engine::Seconds{frameWait};
            }
        }
        co_await engine::Seconds{delay};
    }
}
