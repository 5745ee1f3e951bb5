// The game's own room links: what the room's buttons reach outside the room.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameSettings.h"
#include "core/Tools.h"
#include "room/RoomLinks.h"
#include "room/RoomWiring.h"
#include "support/FakeDeviceServices.h"

namespace {

TEST(RoomWiring, TheShareButtonReachesTheShareSheetWithThePicture) {
    // The links and Tools are shared by the whole process, so the old links are kept here and put
    // back at the end, and the fake is let go.
    const RoomLinks before = Links();
    GameSettings settings;
    settings.picturesDir = "/pictures";
    InstallRoomLinks(settings);
    // Set after the links were installed: the share link has to look it up when it is called, not
    // when it is made.
    auto share = std::make_shared<platform::FakeShare>();
    Tools::Instance().share = share;
    Links().share("/pictures/room.jpg", "My room", "https://example.org/game");
    ASSERT_EQ(share->calls.size(), 1u);
    EXPECT_EQ(share->calls[0].filePath, "/pictures/room.jpg");
    EXPECT_EQ(share->calls[0].title, "My room");
    EXPECT_EQ(share->calls[0].shareUrl, "https://example.org/game");
    EXPECT_EQ(Links().picturesDir, "/pictures");
    Tools::Instance().share.reset();
    Links() = before;
}

}  // namespace
