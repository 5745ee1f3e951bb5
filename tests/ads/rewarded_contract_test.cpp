// When the caller's reward action runs, and which analytics events a rewarded request sends.
#include "AdsWorld.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

using Events = std::vector<std::pair<std::string, std::string>>;

TEST_F(AdsWorld, PaidOutVideoRunsTheActionOnceOnTheNextFrameNeverInTheListener) {
    InstallLoaded();
    sdk->rewardedReady = true;
    int runs = 0;
    // The result tells that a video is being shown, not that it has paid out; the action still
    // waits in the queue.
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([&] { ++runs; }, "suit"));
    EXPECT_EQ(sdk->rewardedShows, 1);
    EXPECT_EQ(sdk->lastRewardedScene, "rwd");

    // The gate is opened by hand so that the payout can be seen closing it again below.
    CommonData::Instance().canPlayInsert = true;
    sdk->PayReward();
    EXPECT_EQ(runs, 0) << "the listener only sets the flag";
    EXPECT_TRUE(ads().isRewardCom);
    EXPECT_TRUE(CommonData::Instance().GameData().isRewardAdsCom);
    // The close arrives while the payout is still waiting for its frame. It must leave the action
    // queued and send no video_fail, as the event list at the end confirms.
    sdk->CloseRewarded();
    EXPECT_EQ(runs, 0) << "closing never runs the action";

    // This frame does the dispatch: it finds isRewardCom set, runs the queued action, clears the
    // flag and closes the interstitial gate.
    Step();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ads().isRewardCom);
    EXPECT_FALSE(CommonData::Instance().canPlayInsert) << "a payout restarts the interstitial cool-down";
    // Another second of frames shows that the action has left the queue and cannot run twice.
    Play(1.f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(*events, (Events{{"video_play", "suit"}, {"video_success", "suit"}}));
    EXPECT_EQ(bridge->calls, (std::vector<std::pair<std::string, bool>>{{"PlayintAds", true}, {"PlayintAds", false}}));
}

// Guards the commit after a reward: what a video paid for is in the store's file as soon as
// the reward has run, not only at the end of the frame.
TEST_F(AdsWorld, WhatAVideoPaidForIsInTheFileAtOnce) {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-ads-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dir));
    // The action goes straight into the queue and the completion is called directly. No frame is
    // stepped, so a write made at the end of a frame cannot make this test pass.
    ads().callbackQueue.push([] { LocalPrefs::Instance().SetList("DressItem", 1203); });
    ads().RewadVideoComplete();
    sqlite3* db = nullptr;
    // A second, read-only connection sees nothing but committed data, so it finds the row only if
    // the first connection has committed.
    ASSERT_EQ(sqlite3_open_v2((dir + "/" + LocalPrefs::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'DressItem'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is gone after finalize, so it is compared first. A
    // list of one item is stored as its bare number.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "1203");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The store is dropped before its folder is deleted, so no open database file is left behind
    // in it.
    LocalPrefs::Reset();
    std::filesystem::remove_all(dir);
}

// The service may report payout and close in either order, and close may come before the
// frame that dispatches the reward.
struct CloseOrderCase {
    const char* name;
    std::vector<char> script;  // 'r' reward, 'c' close, 'f' one frame
    // This serves as the expected count of video_success too, because each payout here reports one
    // success and runs one action.
    int expectedRuns;
    bool expectFail;
};

class RewardedOrder : public AdsWorld, public ::testing::WithParamInterface<CloseOrderCase> {};

TEST_P(RewardedOrder, ActionRunsOnlyAfterAPayoutAndFailIsSentOnlyWithoutOne) {
    InstallLoaded();
    sdk->rewardedReady = true;
    int runs = 0;
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([&] { ++runs; }, "AirDrop"));
    for (char c : GetParam().script) {
        if (c == 'r') sdk->PayReward();
        if (c == 'c') sdk->CloseRewarded();
        if (c == 'f') Step();
    }
    // A script may end in 'r', which only sets the flag; these frames give that late payout the
    // chance to be dispatched.
    Play(0.5f);
    EXPECT_EQ(runs, GetParam().expectedRuns);
    // What counts is whether a payout is pending at the close. In RewardCloseFrame the flag is
    // still set, so no fail is sent. In RewardFrameClose the frame has already cleared it, so one
    // fail is expected beside the one run.
    EXPECT_EQ(Count("video_fail"), GetParam().expectFail ? 1 : 0);
    EXPECT_EQ(Count("video_success"), GetParam().expectedRuns);
    // Whatever the order, the last bridge call must be the false one; a late payout must not send
    // another true after it.
    EXPECT_EQ(bridge->calls.back(), (std::pair<std::string, bool>{"PlayintAds", false}));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedOrder,
    ::testing::Values(CloseOrderCase{"RewardCloseFrame", {'r', 'c', 'f'}, 1, false},
                      CloseOrderCase{"RewardFrameClose", {'r', 'f', 'c'}, 1, true},
                      CloseOrderCase{"CloseEarly", {'f', 'c'}, 0, true},
                      CloseOrderCase{"CloseThenLateReward", {'c', 'f', 'r'}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, OnlyTheLaterOfTwoRequestsCanEverRun) {
    InstallLoaded();
    sdk->rewardedReady = true;
    std::vector<std::string> ran;
    ads().AdsInstance->PlayStimulateAds([&] { ran.push_back("first"); }, "suit");
    ads().AdsInstance->PlayStimulateAds([&] { ran.push_back("second"); }, "");
    // A new request replaces the waiting action instead of lining up behind it. The first payout
    // therefore runs "second", and the second payout finds an empty queue.
    EXPECT_EQ(ads().callbackQueue.size(), 1u);
    sdk->PayReward();
    Step();
    sdk->PayReward();
    Step();
    EXPECT_EQ(ran, std::vector<std::string>{"second"}) << "the queue held only the later action, and only once";
    // Entries 0 and 1 are the two video_play events, so the first payout is entry 2. Its label is
    // the empty one of the second request.
    EXPECT_EQ(events->at(2), (std::pair<std::string, std::string>{"video_success", ""}))
        << "the payout is reported under the latest label";
}

TEST_F(AdsWorld, NoVideoReadyShowsTheToastAndItsActionNeverRuns) {
    InstallLoaded();
    int runs = 0;
    // Nothing is ready, so the call returns false and shows text 10033 as a toast. The bridge is
    // not called, since no video covers the game.
    EXPECT_FALSE(ads().AdsInstance->PlayStimulateAds([&] { ++runs; }, "suit"));
    EXPECT_EQ(toasts, std::vector<int>{10033});
    EXPECT_EQ(*events, (Events{{"video_noAds", "suit"}}));
    EXPECT_EQ(sdk->rewardedShows, 0);
    EXPECT_TRUE(bridge->calls.empty());

    // A later request replaces the stale action before anything can pay it out.
    Play(2.1f);
    // The 2.1 s before this outlast the throttle that the failed request started; inside it the
    // next request would be refused even with a video ready.
    sdk->rewardedReady = true;
    int laterRuns = 0;
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([&] { ++laterRuns; }, ""));
    sdk->PayReward();
    Step();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(laterRuns, 1);
}

TEST_F(AdsWorld, RequestsAreThrottledForTwoTicksAfterAFailedOne) {
    InstallLoaded();
    EXPECT_FALSE(ads().AdsInstance->PlayStimulateAds([] {}, "suit"));
    // The rest of the test makes sense only if the failed request really started the throttle, so
    // this one is fatal.
    ASSERT_FALSE(mediation().CanRequireRewardAd());
    sdk->rewardedReady = true;  // a video becomes ready inside the window

    Play(0.5f);
    EXPECT_FALSE(ads().AdsInstance->PlayStimulateAds([] {}, "suit"));
    EXPECT_EQ(sdk->rewardedShows, 0) << "no service call while throttled";
    // The throttled request still answers the player with the same toast, which is why there are
    // two toasts but just one event.
    EXPECT_EQ(toasts, (std::vector<int>{10033, 10033}));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"video_noAds"}) << "no analytics while throttled";

    // Two 1-second ticks must pass: the window lasts more than one second and at most two.
    float blocked = 0.5f;
    while (!mediation().CanRequireRewardAd() && blocked < 5.f) {
        Step();
        blocked += kFrame;
    }
    EXPECT_GT(blocked, 1.f);
    // The ticks run on their own rhythm, so the first may come at any moment within the first
    // second. Two frames are allowed on top for the rounding to whole frames.
    EXPECT_LE(blocked, 2.f + 2 * kFrame);
    EXPECT_TRUE(ads().AdsInstance->PlayStimulateAds([] {}, "suit"));
    EXPECT_EQ(sdk->rewardedShows, 1);
}

TEST_F(AdsWorld, NothingIsSentWithoutAnalyticsButTheContractHolds) {
    // Analytics is removed before the provider is installed, so the whole request runs without it.
    // The action must still run once.
    AnalyticsController::Reset();
    InstallLoaded();
    sdk->rewardedReady = true;
    int runs = 0;
    ASSERT_TRUE(ads().AdsInstance->PlayStimulateAds([&] { ++runs; }, "suit"));
    sdk->PayReward();
    sdk->CloseRewarded();
    Step();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(events->empty());
}
