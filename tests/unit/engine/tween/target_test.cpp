// Tweens tied to an engine object: silent death after its destruction, kill by target.

#include <string>
#include <vector>

#include "tween_fixture.h"

namespace {

using Events = std::vector<std::string>;

// Destruction is noticed lazily, when the tween is about to write, so the handle still reports
// active in between. The value then stays at the last one written.
TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilentlyAtItsNextWrite) {
    TestObject target;
    const Tween tween = Track(10.0f, 1.0f).SetTarget(target);
    Pass(0.25f);
    events.clear();
    target.Destroy();
    EXPECT_TRUE(tween.IsActive());  // nothing is noticed until the next pass
    Pass(0.25f);
    EXPECT_EQ(events, (Events{"kill"}));  // no update, no complete
    EXPECT_TRUE(SameValues(writes, {4.375f}));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "target was destroyed"));
    // Further passes check that the kill callback and the writes are not repeated.
    Passes(0.25f, 4);
    EXPECT_EQ(events, (Events{"kill"}));
}

// The first pass uses up the delay exactly, which still counts as waiting. The second pass would
// start the tween, but the target is checked before the getter is read, so neither the getter nor
// the start callback runs.
TEST_F(TweenTest, TargetDestroyedBeforeTheStartFailsTheStartCapture) {
    TestObject target;
    int reads = 0;
    Tweens::To(
        [&] {
            ++reads;
            return 0.0f;
        },
        [this](float v) { writes.push_back(v); }, 1.0f, 1.0f)
        .SetTarget(target)
        .SetDelay(0.25f)
        .OnStart([this] { events.push_back("start"); })
        .OnKill([this] { events.push_back("kill"); });
    Pass(0.25f);  // still in its delay
    target.Destroy();
    Pass(0.25f);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(events, (Events{"kill"}));
}

// Completion would need a write, and the target is gone, so Kill(true) falls back to a plain kill
// without update or complete.
TEST_F(TweenTest, CompletingATweenWhoseTargetIsGoneWritesNothing) {
    TestObject target;
    const Tween tween = Track(10.0f, 1.0f).SetTarget(target);
    Pass(0.25f);
    target.Destroy();
    events.clear();
    tween.Kill(true);
    EXPECT_EQ(events, (Events{"kill"}));
    EXPECT_FLOAT_EQ(value, 4.375f);
}

// The returned count covers both tweens on the first object, but only the tracked one logs a kill,
// because the other has no callbacks.
TEST_F(TweenTest, KillTargetKillsOnlyThatTargetsTweens) {
    TestObject a;
    TestObject b;
    std::vector<float> bValues;
    const Tween onA1 = Track(10.0f, 1.0f).SetTarget(a);
    const Tween onA2 = Tweens::Value(0, 1, 1).SetTarget(a);
    const Tween onB =
        Tweens::Value(0, 10, 1).SetTarget(b).OnUpdate([&](float v) { bValues.push_back(v); });
    const Tween untargeted = Tweens::Value(0, 1, 1);
    EXPECT_EQ(Tweens::KillTarget(a), 2);
    EXPECT_FALSE(onA1.IsActive());
    EXPECT_FALSE(onA2.IsActive());
    EXPECT_TRUE(onB.IsActive());
    EXPECT_TRUE(untargeted.IsActive());
    EXPECT_EQ(events, (Events{"kill"}));  // killed, not completed
    Pass(0.25f);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(SameValues(bValues, {4.375f}));
}

// The endless tween cannot be completed, yet it is killed and counted, hence 2. The finite one had
// never advanced, so it jumps to its end without a start event.
TEST_F(TweenTest, KillTargetWithCompleteFinishesFiniteTweens) {
    TestObject target;
    Track(10.0f, 1.0f).SetTarget(target);
    const Tween endless = Tweens::Value(0, 1, 1).SetLoops(-1).SetTarget(target);
    EXPECT_EQ(Tweens::KillTarget(target, true), 2);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(events, (Events{"update", "complete", "kill"}));
    EXPECT_FALSE(endless.IsActive());
}

// The tracked tween was created first and has already updated when the killer runs. Its kill
// callback still waits until the last tween of the pass has had its turn.
TEST_F(TweenTest, KillTargetFromInsideACallbackDefersTheKillCallbacks) {
    TestObject target;
    Track(10.0f, 1.0f).SetTarget(target);
    Tweens::Value(0, 1, 1).OnUpdate([&] {
        events.push_back("killer");
        Tweens::KillTarget(target);
    });
    Tweens::Value(0, 1, 1).OnUpdate([this] { events.push_back("last"); });
    Pass(0.25f);
    EXPECT_EQ(events, (Events{"start", "update", "killer", "last", "kill"}));
}

// A destroyed object matches no tweens, so the count is 0 even though one tied to it is still
// active.
TEST_F(TweenTest, KillTargetOnAnAlreadyDestroyedObjectFindsNothing) {
    TestObject target;
    const Tween tween = Track(10.0f, 1.0f).SetTarget(target);
    target.Destroy();
    EXPECT_EQ(Tweens::KillTarget(target), 0);
    EXPECT_TRUE(tween.IsActive());  // it dies on its own at its next pass
    Pass(0.25f);
    EXPECT_FALSE(tween.IsActive());
}

}  // namespace
