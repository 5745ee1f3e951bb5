// The room's own opening event names the scene node that carries the panel.
#include <variant>

#include "core/Tools.h"
#include "services/AnalyticsController.h"
#include "services/IAnalytics.h"
#include "support/FakeDeviceServices.h"
#include "support/test_world.h"

namespace {

// Records the single-parameter events the room sends.
class RecordingAnalytics : public IAnalytics {
public:
    // Keeps a reference to the caller's vector, which must therefore outlive this object or at
    // least its last event.
    explicit RecordingAnalytics(std::vector<std::pair<std::string, std::string>>& out) : out_(out) {}
    void InitAnalytics() override {}
    void SetProperty(const std::string&, const std::string&) override {}
    void OnNewEvent(const std::string&) override {}
    void OnNewEvent(const std::string&, const EventParams&) override {}
    // Of the event overloads this is the one that records. A value under another key or of another
    // type is ignored, and the type test keeps std::get from throwing.
    void OnNewEvent(const std::string& eventId, const std::string& key, const EventValue& value) override {
        if (key == "ui_name" && std::holds_alternative<std::string>(value))
            out_.emplace_back(eventId, std::get<std::string>(value));
    }
    void SendRunTime() override {}
    std::string GetOnlineParamsByKey(const std::string&) override { return {}; }
    void SetAfSource(const std::string&) override {}
    void SetChannelAB(const std::string&) override {}

private:
    std::vector<std::pair<std::string, std::string>>& out_;
};

}  // namespace

TEST_F(RoomWorld, OpeningEventNamesTheNodeCarryingThePanel) {
    std::vector<std::pair<std::string, std::string>> sent;
    // Clears the controller and installs the recorder before the room opens, since the event is
    // sent during opening.
    AnalyticsController::Reset();
    AnalyticsController::Instance().InitAnalytics(std::make_unique<RecordingAnalytics>(sent));
    OpenRoom();
    // Drops the recorder while the vector it refers to still exists. It has to come before the
    // ASSERT, which would leave the test early.
    AnalyticsController::Reset();
    ASSERT_FALSE(sent.empty());
    // Looks at the first event alone, so later ones do not matter.
    EXPECT_EQ(sent.front(), (std::pair<std::string, std::string>{"ui_open", host->Name()}));
    EXPECT_NE(host->Name(), "RoomPanel") << "the fixture's host must differ from the panel's class name";
}

// A doll that came with the game's address is offered when the room shows, once; other
// fragments are no doll.
TEST_F(RoomWorld, ADollLinkIsOfferedOnceWhenTheRoomShows) {
    // The key must stand directly after the hash, and the code ends at the next "&". So
    // "#doll=AbC&from=chat" offers "AbC", while "#x=1&doll=AbC" offers nothing.
    const struct {
        const char* fragment;
        std::vector<std::string> offered;
    } cases[] = {
        {"#doll=AbC-_9", {"AbC-_9"}},
        {"#doll=AbC&from=chat", {"AbC"}},
        {"#dolls=AbC", {}},
        {"#x=1&doll=AbC", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        auto links = std::make_shared<platform::FakeGameLinks>();
        links->fragment = c.fragment;
        Tools::Instance().gameLinks = links;
        std::vector<std::string> offered;
        Links().offerDollCode = [&offered](const std::string& code) { offered.push_back(code); };
        OpenRoom();
        CloseRoom();
        // The second opening would add the code to the list again if the fragment had been left in
        // place.
        OpenRoom();
        CloseRoom();
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(links->fragment, "") << "the address keeps no fragment once the room took it";
    }
    // Takes the last fake out of the shared Tools object, so later tests do not meet it.
    Tools::Instance().gameLinks.reset();
}
