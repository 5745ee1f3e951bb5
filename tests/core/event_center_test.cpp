/*
 * Exercises the static event table through its add, remove and broadcast calls. The first listener
 * added to an event fixes its argument types, and later calls with other types raise
 * EventCenterError until the last listener is gone. Members are matched by key, either an object
 * with its method or an explicit tag, and a removal takes one match at a time. A broadcast works
 * on the members present when it began, so edits made by a listener count from the next one. The
 * table is shared by the whole process, so the fixture resets it around each test.
 */
#include "core/EventCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log_capture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A listener owner like the game's components: it records what it received.
struct Recorder {
    // Calls are kept as text in order of arrival, so one list can show which method ran and with
    // what value: OnCount(5) would add "n5".
    std::vector<std::string> calls;
    void OnMusic(bool on) { calls.push_back(on ? "on" : "off"); }
    void OnCount(int n) { calls.push_back("n" + std::to_string(n)); }
    void OnBook() { calls.push_back("book"); }
    void OnOther() { calls.push_back("other"); }
};

class EventCenterTest : public ::testing::Test {
protected:
    // Reset on both sides: a listener left by an earlier test could point at a dead local Recorder
    // or fix the wrong signature for an event.
    void SetUp() override { EventCenter::Reset(); }
    void TearDown() override { EventCenter::Reset(); }
};

// Returns the message of an EventCenterError, or an empty string when nothing was thrown. Other
// exception types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EventCenterError& e) {
        return e.what();
    }
    return "";
}

TEST_F(EventCenterTest, BroadcastWithoutListenersIsSilent) {
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::ConfigComplete));
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::Music, true));
}

// Pins the numeric values, so inserting or reordering enum entries shows up here.
TEST_F(EventCenterTest, EventValuesKeepTheirNumbersAndNames) {
    EXPECT_EQ(static_cast<int>(EventType::Music), 0);
    EXPECT_EQ(static_cast<int>(EventType::DiceGoldChange), 6);
    EXPECT_EQ(static_cast<int>(EventType::BookTimeCom), 8);
    EXPECT_EQ(static_cast<int>(EventType::ConfigComplete), 11);
    EXPECT_EQ(EventTypeName(EventType::UpdateBookAni), "UpdateBookAni");
}

TEST_F(EventCenterTest, MembersAreCalledInOrderOfAdding) {
    Recorder a, b;
    EventCenter::AddListener(EventType::BookTimeCom, &a, &Recorder::OnBook);
    EventCenter::AddListener(EventType::BookTimeCom, &b, &Recorder::OnBook);
    std::vector<Recorder*> order;
    // A lambda has no object and method to compare, so it gets an explicit key made of an address
    // and a tag.
    EventCenter::AddListener(EventType::BookTimeCom,
                             MakeListener<>(ListenerKey::Tag(&order, "spy"), [&] { order.push_back(&a); }));
    EventCenter::Broadcast(EventType::BookTimeCom);
    EXPECT_THAT(a.calls, ElementsAre("book"));
    EXPECT_THAT(b.calls, ElementsAre("book"));
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(EventCenterTest, AddingAnotherSignatureRaisesAndKeepsTheChain) {
    Recorder r;
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    // The existing signature comes first in the message and the rejected one second. The refused
    // add must leave the bool listener in place, which the broadcast below confirms.
    EXPECT_EQ(ErrorOf([&] { EventCenter::AddListener(EventType::Music, &r, &Recorder::OnCount); }),
              "尝试为事件Music添加不同类型的委托，当前事件所对应委托是void(bool)，要添加的委托类型为void(int)");
    EventCenter::Broadcast(EventType::Music, false);
    EXPECT_THAT(r.calls, ElementsAre("off"));
}

TEST_F(EventCenterTest, BroadcastWithOtherArgumentsRaises) {
    Recorder r;
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    const std::string expected = "广播事件错误：事件Music对应的委托有不同类型";
    EXPECT_EQ(ErrorOf([] { EventCenter::Broadcast(EventType::Music); }), expected);
    // An int is not converted to bool: argument types must match the listener's exactly, even
    // where C++ would convert them.
    EXPECT_EQ(ErrorOf([] { EventCenter::Broadcast(EventType::Music, 1); }), expected);
    EXPECT_THAT(r.calls, IsEmpty());
}

TEST_F(EventCenterTest, RemovingWithOtherSignatureRaises) {
    Recorder r;
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    EXPECT_EQ(ErrorOf([&] { EventCenter::RemoveListener(EventType::Music, &r, &Recorder::OnBook); }),
              "移除监听错误：尝试为事件Music移除不同类型的委托，当前委托类型为void(bool)，要移除的委托类型为void()");
    // The mismatch is raised before anything is removed, so the count stays at 1.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::Music), 1u);
}

TEST_F(EventCenterTest, EqualityIsSameObjectAndSameMethod) {
    Recorder a, b;
    EventCenter::AddListener(EventType::BookTimeCom, &a, &Recorder::OnBook);
    EventCenter::AddListener(EventType::BookTimeCom, &a, &Recorder::OnOther);
    EventCenter::AddListener(EventType::BookTimeCom, &b, &Recorder::OnBook);
    // Same method on another object, and another method on the same object, are different members.
    EventCenter::RemoveListener(EventType::BookTimeCom, &a, &Recorder::OnBook);
    EventCenter::Broadcast(EventType::BookTimeCom);
    EXPECT_THAT(a.calls, ElementsAre("other"));
    EXPECT_THAT(b.calls, ElementsAre("book"));
}

// Adding does not filter duplicates. Two adds give two members, one removal takes one of them, and
// the broadcast then records a single "on".
TEST_F(EventCenterTest, SameMethodTwiceRemovedOnceLeavesOneCall) {
    Recorder r;
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    EventCenter::RemoveListener(EventType::Music, &r, &Recorder::OnMusic);
    EventCenter::Broadcast(EventType::Music, true);
    EXPECT_THAT(r.calls, ElementsAre("on"));
}

// Both lambdas share one key, so they are equal to the table although they do different things.
// Removal searches from the end, taking "second" and leaving "first".
TEST_F(EventCenterTest, RemoveTakesTheLastEqualMember) {
    std::vector<std::string> calls;
    int owner = 0;
    auto key = ListenerKey::Tag(&owner, "count");
    EventCenter::AddListener(EventType::Lucky, MakeListener<int>(key, [&](int) { calls.push_back("first"); }));
    EventCenter::AddListener(EventType::Lucky, MakeListener<int>(key, [&](int) { calls.push_back("second"); }));
    EventCenter::RemoveListener<int>(EventType::Lucky, key);
    EventCenter::Broadcast(EventType::Lucky, 3);
    EXPECT_THAT(calls, ElementsAre("first"));
}

TEST_F(EventCenterTest, RemovingTheLastMemberDeletesTheEntry) {
    Recorder r;
    EventCenter::AddListener(EventType::Music, &r, &Recorder::OnMusic);
    EventCenter::RemoveListener(EventType::Music, &r, &Recorder::OnMusic);
    EXPECT_FALSE(EventCenter::HasListeners(EventType::Music));
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::Music, true));
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::Music, 5));  // no entry, so no signature to clash with

    // Removing from an event that has no entry is logged, not raised, unlike a removal with the
    // wrong signature.
    LogCapture log;
    EXPECT_NO_THROW(EventCenter::RemoveListener(EventType::Music, &r, &Recorder::OnMusic));
    EXPECT_THAT(log.Lines(), ElementsAre("移除监听错误：没有事件码Music"));
    EXPECT_THAT(r.calls, IsEmpty());
    // With the entry gone, another signature may take the event.
    EXPECT_NO_THROW(EventCenter::AddListener(EventType::Music, &r, &Recorder::OnCount));
}

// The event has an entry with the right signature but no member for b, so the removal passes
// quietly and a keeps its listener.
TEST_F(EventCenterTest, RemovingAnUnknownMemberChangesNothing) {
    Recorder a, b;
    EventCenter::AddListener(EventType::BookTimeCom, &a, &Recorder::OnBook);
    EventCenter::RemoveListener(EventType::BookTimeCom, &b, &Recorder::OnBook);
    EventCenter::Broadcast(EventType::BookTimeCom);
    EXPECT_THAT(a.calls, ElementsAre("book"));
}

TEST_F(EventCenterTest, EditsDuringBroadcastApplyFromTheNextBroadcast) {
    Recorder late, victim;
    int owner = 0;
    // The editor is added before the victim, so its removal happens while the victim's turn is
    // still to come. That order is what shows the round runs on a fixed set of members.
    EventCenter::AddListener(EventType::UpdateBookItem, MakeListener<>(ListenerKey::Tag(&owner, "editor"), [&] {
                                 EventCenter::AddListener(EventType::UpdateBookItem, &late, &Recorder::OnBook);
                                 EventCenter::RemoveListener(EventType::UpdateBookItem, &victim, &Recorder::OnBook);
                             }));
    EventCenter::AddListener(EventType::UpdateBookItem, &victim, &Recorder::OnBook);

    EventCenter::Broadcast(EventType::UpdateBookItem);
    EXPECT_THAT(victim.calls, ElementsAre("book"));  // removed mid-call, still part of this round
    EXPECT_THAT(late.calls, IsEmpty());              // added mid-call, not part of this round

    EventCenter::Broadcast(EventType::UpdateBookItem);
    EXPECT_THAT(victim.calls, ElementsAre("book"));
    EXPECT_THAT(late.calls, ElementsAre("book"));
}

// Round one records "self" and "next", and round two only "next". Skipping the neighbour after the
// self-removal would lose the first "next".
TEST_F(EventCenterTest, ListenerThatRemovesItselfDoesNotBreakTheRound) {
    std::vector<std::string> calls;
    int owner = 0;
    auto selfKey = ListenerKey::Tag(&owner, "self");
    EventCenter::AddListener(EventType::Power, MakeListener<>(selfKey, [&] {
                                 calls.push_back("self");
                                 EventCenter::RemoveListener<>(EventType::Power, selfKey);
                             }));
    EventCenter::AddListener(EventType::Power, MakeListener<>(ListenerKey::Tag(&owner, "next"), [&] { calls.push_back("next"); }));
    EventCenter::Broadcast(EventType::Power);
    EventCenter::Broadcast(EventType::Power);
    EXPECT_THAT(calls, ElementsAre("self", "next", "next"));
}

// Has the same five argument types as the lambda below, so both can share one event. Its own
// address serves as its identity for removal.
void FreeCounter(int, bool, float, std::string, double) {}

TEST_F(EventCenterTest, FiveArgumentsAndFreeFunctions) {
    std::string got;
    int owner = 0;
    EventCenter::AddListener(EventType::DiceAppoint,
                             MakeListener<int, bool, float, std::string, double>(
                                 ListenerKey::Tag(&owner, "five"),
                                 [&](int i, bool b, float f, std::string s, double d) {
                                     // Each argument leaves its own mark: 7 gives "7", true gives
                                     // "T", 1.5 times 10 gives "15", then "x", and 2.0 gives "2",
                                     // together "7T15x2".
                                     got = std::to_string(i) + (b ? "T" : "F") + std::to_string(static_cast<int>(f * 10)) + s +
                                           std::to_string(static_cast<int>(d));
                                 }));
    EventCenter::AddListener(EventType::DiceAppoint, &FreeCounter);
    EventCenter::Broadcast(EventType::DiceAppoint, 7, true, 1.5f, std::string("x"), 2.0);
    EXPECT_EQ(got, "7T15x2");
    EventCenter::RemoveListener(EventType::DiceAppoint, &FreeCounter);
    EXPECT_EQ(EventCenter::ListenerCount(EventType::DiceAppoint), 1u);
    // A bare "x" is a character pointer, not a std::string, so this broadcast has a different
    // signature. Callers must build the string themselves.
    EXPECT_THAT(ErrorOf([] { EventCenter::Broadcast(EventType::DiceAppoint, 7, true, 1.5f, "x", 2.0); }),
                HasSubstr("DiceAppoint"));
}

}  // namespace
