// Multicast events: order, owners, and changes made during an Invoke.

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/event.h"

using ::testing::ElementsAre;

using Events = CoreTest;

TEST_F(Events, CallsInSubscriptionOrderAndUnsubscribes) {
    Event<int> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const SubscriptionId b =
        event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    event.Invoke(1);
    // The id removes just this listener; "a" and "c" keep their relative order.
    event.Unsubscribe(b);
    event.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
    EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST_F(Events, SubscribersOfDestroyedOwnersAreNeverCalledAgain) {
    Event<> event;
    Probe& owner = MakeProbe("Owner");
    int ownedCalls = 0, freeCalls = 0;
    event.Subscribe(owner, [&] { ++ownedCalls; });
    event.Subscribe([&] { ++freeCalls; });
    event.Invoke();
    Destroy(owner.GetGameObject());
    event.Invoke();  // still alive until the processing point
    Frames(1);
    event.Invoke();
    // The owner's listener ran for the first two invokes, the second one after Destroy but before
    // the frame that carried it out.
    EXPECT_EQ(ownedCalls, 2);
    EXPECT_EQ(freeCalls, 3);
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST_F(Events, ChangesDuringInvokeAffectOnlyLaterInvokes) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference; the real id is stored
    // before the first Invoke reads it.
    SubscriptionId second = 0;
    event.Subscribe([&] {
        calls.push_back("first");
        event.Subscribe([&] { calls.push_back("added"); });
        // The first Invoke removes a listener whose turn has not come, so it is skipped at once.
        // The second Invoke passes the same id again, which has no effect.
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Subscribe([&] { calls.push_back("third"); });
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "third"));
    calls.clear();
    event.Invoke();
    // Each Invoke adds one more "added" listener, yet this one calls only the listener added
    // during the previous Invoke.
    EXPECT_THAT(calls, ElementsAre("first", "third", "added"));  // not the one added just now
}

TEST_F(Events, AThrowingListenerDoesNotStopTheOthers) {
    Event<> event;
    int calls = 0;
    event.Subscribe([] { throw std::runtime_error("boom"); });
    event.Subscribe([&] { ++calls; });
    event.Invoke();
    EXPECT_EQ(calls, 1);
    // Invoke does not let the exception out; its text ends up in the error log.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
}
