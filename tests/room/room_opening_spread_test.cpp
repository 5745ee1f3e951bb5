// A big saved room is rebuilt over frames when the room opens, a frame's time share at a
// time: the room that comes out is the one a rebuild in one go gives, and nothing is
// written while it is half built.
#include <fstream>
#include <iterator>

#include "support/test_world.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class BigRoom : public RoomWorld {
protected:
    // A saved room of `pieces` decorations and bubbles with a doll in the middle, a piece
    // whose picture is gone (kept aside, not shown).
    LocalRoomData SaveRoom(int pieces) {
        SaveCharacter(3, "Mia");
        LocalRoomData room;
        room.BGID = 20005;
        const int ids[] = {30001, 30004, 50003};
        for (int i = 0; i < pieces; ++i) {
            LocalRoomDataItem item;
            item.ID = ids[i % 3];
            item.type = item.ID == 50003 ? RoomMoveType::Chat : RoomMoveType::Decorate;
            item.posX = float(i % 7) * 40 - 100;
            item.posY = float(i % 11) * 50 - 300;
            if (item.type == RoomMoveType::Chat) item.Text = "note " + std::to_string(i);
            room.localRoomDataItems.push_back(item);
            if (i == pieces / 2) {
                LocalRoomDataItem doll;
                doll.type = RoomMoveType::Body;
                doll.SaveNameID = 3;
                room.localRoomDataItems.push_back(doll);
                LocalRoomDataItem gone;
                gone.type = RoomMoveType::Decorate;
                gone.ID = 39999;
                room.localRoomDataItems.push_back(gone);
            }
        }
        EXPECT_TRUE(LocalDataManager::Instance().SaveData(room, "RoomSave_"));
        return room;
    }
    // The work clock moves `tick` seconds at every read.
    void DriveClock(double tick) {
        world->SetWorkClock([this, tick] { return clock += tick; });
    }
    // Opens the room; the pieces on the room after each frame until it shows.
    std::vector<size_t> OpenCounting() {
        panel = RoomPanel::OpenOn(*host, *layer);
        std::vector<size_t> placed;
        for (int i = 0; i < 200 && !Shown(); ++i) {
            Step();
            placed.push_back(Placed().size());
        }
        EXPECT_TRUE(Shown()) << "the room never finished opening";
        return placed;
    }
    // Frames in which the count of pieces grew.
    static int GrowingFrames(const std::vector<size_t>& placed) {
        int frames = 0;
        for (size_t i = 0; i < placed.size(); ++i) frames += placed[i] > (i ? placed[i - 1] : 0);
        return frames;
    }
    std::string RoomFile() const { return data.path() + "/RoomSave_0.data"; }
    double clock = 0;
};

}  // namespace

TEST_F(BigRoom, PiecesAFrameFollowTheClockAndTheRoomEqualsAOneGoRebuild) {
    const LocalRoomData saved = SaveRoom(60);
    DriveClock(0.001);  // a 6 ms share: six reads, about five pieces a frame
    const auto placed = OpenCounting();
    EXPECT_GT(GrowingFrames(placed), 8) << "the room was not spread over frames";
    const LocalRoomData spread = panel->Snapshot();
    std::vector<std::string> order;
    for (auto* m : Placed()) order.push_back(m->GetNode().Name() + "/" + std::to_string(m->SaveDataID));

    // The same file rebuilt in one go, as undo does.
    for (auto* m : Placed()) m->GetNode().Destroy();
    Step();
    panel->CreateRoom(saved);
    Step();
    std::vector<std::string> oneGoOrder;
    for (auto* m : Placed()) oneGoOrder.push_back(m->GetNode().Name() + "/" + std::to_string(m->SaveDataID));
    EXPECT_EQ(order, oneGoOrder);
    const LocalRoomData oneGo = panel->Snapshot();
    ASSERT_EQ(spread.localRoomDataItems.size(), oneGo.localRoomDataItems.size());
    EXPECT_EQ(spread.BGID, oneGo.BGID);
    for (size_t i = 0; i < oneGo.localRoomDataItems.size(); ++i) {
        const auto &a = spread.localRoomDataItems[i], &b = oneGo.localRoomDataItems[i];
        EXPECT_TRUE(a.type == b.type && a.ID == b.ID && a.SaveNameID == b.SaveNameID && a.Text == b.Text &&
                    a.posX == b.posX && a.posY == b.posY)
            << "item " << i << " differs";
    }
    // The piece without a picture kept its place in the file.
    EXPECT_EQ(oneGo.localRoomDataItems.size(), saved.localRoomDataItems.size());
}

TEST_F(BigRoom, AClockThatStandsStillBuildsTheWholeRoomInOneFrame) {
    const LocalRoomData saved = SaveRoom(60);
    DriveClock(0);
    EXPECT_EQ(GrowingFrames(OpenCounting()), 1);
    EXPECT_EQ(Placed().size(), saved.localRoomDataItems.size() - 1);
}

TEST_F(BigRoom, LosingFocusWhileTheRoomIsHalfBuiltWritesNothing) {
    SaveRoom(60);
    const std::string file = FileText(RoomFile());
    DriveClock(0.001);
    panel = RoomPanel::OpenOn(*host, *layer);
    for (int i = 0; i < 200 && Placed().size() < 20; ++i) Step();
    ASSERT_FALSE(Shown());
    ASSERT_GE(Placed().size(), 20u);
    world->SetFocus(false);
    world->SetFocus(true);
    EXPECT_EQ(FileText(RoomFile()), file) << "a half-built room replaced the saved one";
    for (int i = 0; i < 200 && !Shown(); ++i) Step();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Placed().size(), 61u);
}
