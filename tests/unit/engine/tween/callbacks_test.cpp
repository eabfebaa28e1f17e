// Callback order, kill and complete, tweens created or killed from inside callbacks.

#include <stdexcept>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace {

using Events = std::vector<std::string>;

// The kill callback waits for the whole pass, not just for its own tween, which is why "other
// update" comes before "kill".
TEST_F(TweenTest, CompletingPassCallsUpdateStepCompleteThenKillAtTheEndOfThePass) {
    Track(10.0f, 1.0f);
    // A second tween later in the pass shows where the first one's kill callback runs.
    Tweens::Value(0, 1, 2).OnUpdate([this] { events.push_back("other update"); });
    // Three passes reach 0.75 s of the 1 s tween. Clearing the log here drops the start and the
    // early updates, so the comparison covers the completing pass alone.
    Passes(0.25f, 3);
    events.clear();
    Pass(0.25f);
    EXPECT_EQ(events, (Events{"update", "step", "complete", "other update", "kill"}));
    // The other tween lasts 2 s and is only halfway.
    EXPECT_EQ(ActiveTweenCount(), 1u);
}

// The setter logs its own event, so the order of writes relative to the callbacks becomes visible.
// A second pass shows that start is not repeated.
TEST_F(TweenTest, FirstAdvanceCallsStartBeforeTheFirstWriteAndUpdate) {
    Tweens::To([this] { return value; },
               [this](float v) {
                   value = v;
                   events.push_back("write");
               },
               10.0f, 1.0f)
        .OnStart([this] { events.push_back("start"); })
        .OnUpdate([this] { events.push_back("update"); });
    Passes(0.25f, 2);
    EXPECT_EQ(events, (Events{"start", "write", "update", "write", "update"}));
}

// The default out-quad curve gives 10 * (1 - 0.75^2) = 4.375 after a quarter of the way. The four
// later passes would have carried a live tween to 10, so the unchanged value and single write
// prove it stopped.
TEST_F(TweenTest, KillKeepsTheLastValueAndRunsOnlyTheKillCallback) {
    const Tween tween = Track(10.0f, 1.0f);
    Pass(0.25f);
    events.clear();
    tween.Kill();
    EXPECT_EQ(events, (Events{"kill"}));  // outside a pass: at once
    EXPECT_FALSE(tween.IsActive());
    Passes(0.25f, 4);
    EXPECT_FLOAT_EQ(value, 4.375f);
    EXPECT_EQ(writes.size(), 1u);
}

// Jumping to the end skips the step callback although legs are left over. The yoyo legs run 0 to
// 10, back to 0, then to 10 again, so an odd number of legs ends at the far value.
TEST_F(TweenTest, KillWithCompleteWritesTheEndAndCallsUpdateCompleteAndKillOnly) {
    const Tween tween = Track(10.0f, 1.0f).SetLoops(3, LoopType::Yoyo);
    Pass(0.25f);
    events.clear();
    tween.Kill(true);
    EXPECT_EQ(events, (Events{"update", "complete", "kill"}));
    EXPECT_FLOAT_EQ(value, 10.0f);  // three legs end at the far end
    EXPECT_FALSE(tween.IsActive());
}

// An endless tween has no final value to jump to, so the complete flag adds neither a write nor a
// complete callback.
TEST_F(TweenTest, KillWithCompleteOnAnEndlessTweenJustKillsIt) {
    const Tween tween = Track(10.0f, 1.0f).SetLoops(-1, LoopType::Restart);
    Pass(0.25f);
    events.clear();
    tween.Kill(true);
    EXPECT_EQ(events, (Events{"kill"}));
    EXPECT_FLOAT_EQ(value, 4.375f);
}

// Complete does not wait for the 5 s delay. It reads the start at the time of the call, so the
// increment is 10 - 2 = 8.
TEST_F(TweenTest, CompleteBeforeTheFirstAdvanceCapturesTheStartAndSkipsOnStart) {
    value = 2;
    const Tween tween = Track(10.0f, 1.0f).SetDelay(5).SetLoops(2, LoopType::Incremental);
    tween.Complete();
    EXPECT_EQ(events, (Events{"update", "complete", "kill"}));
    EXPECT_FLOAT_EQ(value, 18.0f);  // two increments of 8 from the captured start 2
    EXPECT_FALSE(tween.IsActive());
}

// Unlike Kill(true), which ends an endless tween without completing it, Complete leaves it
// running.
TEST_F(TweenTest, CompleteOnAnEndlessTweenDoesNothing) {
    const Tween tween = Track(10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Pass(0.25f);
    tween.Complete();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(Count("complete"), 0);
}

TEST_F(TweenTest, KillInsideACallbackDefersTheKillCallbackToTheEndOfThePass) {
    // Declared before the killer, because the killer's callback captures this handle by reference
    // while the tween itself is created afterwards and so comes later in the pass.
    Tween later;
    const Tween victim = Tweens::Value(0, 1, 1).OnKill([this] { events.push_back("victim kill"); });
    Tweens::Value(0, 1, 1).OnUpdate([&] {
        events.push_back("killer update");
        victim.Kill();
        later.Kill();
        events.push_back("killer after kill");
    });
    // Killed before its turn in the same pass: it does not advance any more.
    later = Tweens::Value(0, 1, 1)
                .OnUpdate([this] { events.push_back("later update"); })
                .OnKill([this] { events.push_back("later kill"); });
    Tweens::Value(0, 1, 1).OnUpdate([this] { events.push_back("third update"); });
    Pass(0.25f);
    // The victim had its turn before the killer ran, and the later one loses its turn. Both kill
    // callbacks wait until the third tween has updated, then run in the order the kills were made.
    EXPECT_EQ(events, (Events{"killer update", "killer after kill", "third update", "victim kill",
                              "later kill"}));
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FALSE(later.IsActive());
}

// The 1 s pass reaches the end, so step and complete were due right after this update. Killing the
// tween there suppresses both, and the second pass adds nothing.
TEST_F(TweenTest, KillingItselfFromOnUpdateStopsItsRemainingCallbacks) {
    Tween tween;
    // This replaces the update callback that Track installed, so "update" is logged once. The
    // handle is declared first so that the callback can refer to it.
    tween = Track(10.0f, 1.0f).OnUpdate([&] {
        events.push_back("update");
        tween.Kill();
    });
    Passes(1.0f, 2);  // reaches the end in the first pass
    EXPECT_EQ(events, (Events{"start", "update", "kill"}));
}

// Completing from within the tween's own update nests one completion inside a running advance. The
// counts of one check that the outer advance does not complete or kill it again, and the value is
// 10 although just 0.25 s had passed.
TEST_F(TweenTest, KillWithCompleteFromItsOwnUpdateCompletesOnce) {
    Tween tween;
    tween = Track(10.0f, 1.0f).OnUpdate([&] {
        events.push_back("update");
        tween.Kill(true);
    });
    Pass(0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("kill"), 1);
    EXPECT_FALSE(tween.IsActive());
}

// The new tween's getter reads the shared value when it first advances, which is after the first
// tween has written its end value.
TEST_F(TweenTest, TweenCreatedInOnCompleteFirstAdvancesInTheNextPass) {
    std::vector<float> second;
    Tween chained;
    Track(10.0f, 1.0f).OnComplete([&] {
        chained = Tweens::To([this] { return value; }, [&](float v) { second.push_back(v); }, 20.0f,
                             1.0f);
    });
    Passes(0.3f, 4);  // A ends in pass 4 (elapsed 1.2)
    EXPECT_TRUE(chained.IsActive());
    EXPECT_TRUE(second.empty());
    // Elapsed time 0.25 gives 10 + 10 * 0.4375 = 14.375. Carrying over the 0.2 s overshoot would
    // give 16.975 instead.
    Pass(0.25f);
    // B starts from A's end value with the full delta of its first pass; A's overshoot is lost.
    EXPECT_TRUE(SameValues(second, {14.375f}));
}

// The new tween belongs to the Late phase, so the Late pass that follows in the same frame already
// advances it by the full 0.25 s.
TEST_F(TweenTest, TweenCreatedInACallbackOfAnotherPhaseRunsInThatPhasesNextPass) {
    std::vector<float> late;
    bool created = false;
    Tweens::Value(0, 1, 1).OnUpdate([&] {
        // Without this flag each further update would create another Late tween.
        if (created)
            return;
        created = true;
        Tweens::Value(0, 10, 1).SetUpdate(TweenPhase::Late).OnUpdate([&](float v) {
            late.push_back(v);
        });
    });
    Pass(0.25f);
    RunTweenPass(TweenPhase::Late, 0.25f, 0.25f);
    EXPECT_TRUE(SameValues(late, {4.375f}));
}

// One callback throws a standard exception and the other an int, so logging has to cope with a
// value that has no message. For the int the test looks for the name of the callback instead.
TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheTweenCarriesOn) {
    Track(10.0f, 1.0f)
        .OnUpdate([] { throw std::runtime_error("broken label"); })
        .OnComplete([this] {
            events.push_back("complete");
            throw 7;
        });
    Passes(0.5f, 2);
    // Both writes arrive, so the exception from the first update did not stop the tween.
    EXPECT_TRUE(SameValues(writes, {7.5f, 10}));
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("kill"), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "broken label"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "complete callback threw"));
}

// A throwing setter is fatal to its tween, unlike a throwing callback. The update never runs, and
// the second pass checks that the kill callback is not repeated.
TEST_F(TweenTest, ThrowingSetterKillsTheTweenWithItsKillCallback) {
    Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("no label"); }, 1.0f, 1.0f)
        .OnUpdate([this] { events.push_back("update"); })
        .OnKill([this] { events.push_back("kill"); });
    Passes(0.25f, 2);
    EXPECT_EQ(events, (Events{"kill"}));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no label"));
    EXPECT_EQ(ActiveTweenCount(), 0u);
}

// The callback is replaced while it is still running. The new one must survive the return of the
// old one, and it first runs in the next pass.
TEST_F(TweenTest, OnUpdateReplacingItselfKeepsTheNewCallback) {
    Tween tween;
    tween = Tweens::Value(0, 1, 1).OnUpdate([&] {
        events.push_back("first");
        tween.OnUpdate([&] { events.push_back("second"); });
    });
    Passes(0.25f, 2);
    EXPECT_EQ(events, (Events{"first", "second"}));
}

// The kill callback runs at the end of the pass, so the tween it creates is registered but not
// advanced until the next one. The count of 1 is that new tween, as the first has already gone.
TEST_F(TweenTest, KillCallbackMayStartANewTween) {
    std::vector<float> next;
    Tweens::Value(0, 1, 0.25f).OnKill([&] {
        Tweens::Value(0, 10, 1).OnUpdate([&](float v) { next.push_back(v); });
    });
    Pass(0.25f);
    EXPECT_EQ(ActiveTweenCount(), 1u);
    EXPECT_TRUE(next.empty());
    Pass(0.25f);
    EXPECT_TRUE(SameValues(next, {4.375f}));
}

}  // namespace
