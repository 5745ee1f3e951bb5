/*
 * Renders one doll off the visible frame and queues the cropped result as a PNG. TakeSticker
 * builds a temporary stage, captures it, removes it and hands the cropped surface to the world's
 * picture writer.
 */
#include "room/DollSticker.h"

#include <spdlog/spdlog.h>

#include "engine/picture/VisibleCrop.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "room/RoomPicture.h"
#include "room/RoomRole.h"

std::string StickerFileName(const std::tm& local) {
    std::string name = PictureFileName(local);
    // Only the last extension goes: "a.png" becomes "a_sticker.png", and a name without a dot just
    // gains the ending.
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name + "_sticker.png";
}

engine::PictureWriter::JobPtr TakeSticker(engine::Node& parent, const LocalRoleData& doll, const std::string& path) {
    engine::World& world = parent.GetWorld();
    // Built, taken and gone within one callback: the frame never draws it.
    engine::NodePtr stage = parent.CreateChild("StickerStage");
    stage->rect().anchorMin = stage->rect().anchorMax = {0.5f, 0.5f};
    auto* role = stage->AddComponent<RoomGridRole>();
    role->CreateRole(&doll);
    const engine::Vec2 screen = world.ScreenSize();
    SDL_Surface* whole = engine::CapturePicture(world, stage.get(), {0, 0}, int(screen.x), int(screen.y));
    stage->SetActive(false);  // destroyed at the frame's end: not drawn before then either
    stage->Destroy();
    // The crop is a surface of its own, so the full capture is freed whether or not anything was
    // visible.
    SDL_Surface* sticker = engine::CropToVisible(whole);
    SDL_FreeSurface(whole);
    if (!sticker) {
        spdlog::error("sticker: doll {} drew nothing", doll.SaveNameID);
        return nullptr;
    }
    return world.pictures().Write(path, sticker, true);
}
