// The room's own opening event names the scene node that carries the panel.
#include <variant>

#include "services/AnalyticsController.h"
#include "services/IAnalytics.h"
#include "support/test_world.h"

namespace {

// Records the single-parameter events the room sends.
class RecordingAnalytics : public IAnalytics {
public:
    explicit RecordingAnalytics(std::vector<std::pair<std::string, std::string>>& out) : out_(out) {}
    void InitAnalytics() override {}
    void SetProperty(const std::string&, const std::string&) override {}
    void OnNewEvent(const std::string&) override {}
    void OnNewEvent(const std::string&, const EventParams&) override {}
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
    AnalyticsController::Reset();
    AnalyticsController::Instance().InitAnalytics(std::make_unique<RecordingAnalytics>(sent));
    OpenRoom();
    AnalyticsController::Reset();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (std::pair<std::string, std::string>{"ui_open", host->Name()}));
    EXPECT_NE(host->Name(), "RoomPanel") << "the fixture's host must differ from the panel's class name";
}
