// Which clock a tween follows: scaled or real time, its phase, its own and the global time scale,
// and pausing.

#include <vector>

#include "tween_fixture.h"

namespace {

// The second argument of a pass is the scaled delta and the third the real one. Here real time
// moves on while game time stands still.
TEST_F(TweenTest, GameTimeScaleZeroFreezesTweensWithoutAnyCallback) {
    Track(10.0f, 1.0f);
    Track(10.0f, 1.0f).SetDelay(0.5f);
    for (int i = 0; i < 10; ++i)
        RunTweenPass(TweenPhase::Update, 0.0f, 0.016f);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(events.empty());
    RunTweenPass(TweenPhase::Update, 0.25f, 0.25f);
    // The delay did not run down while frozen: the delayed tween is still waiting.
    EXPECT_TRUE(SameValues(writes, {4.375f}));
}

// The 100 tiny deltas add up to 50 microseconds but are dropped one by one rather than saved up,
// so no pass ever writes.
TEST_F(TweenTest, DeltasBelowAMicrosecondAreSkipped) {
    Track(10.0f, 1.0f);
    Passes(5e-7f, 100);
    EXPECT_TRUE(writes.empty());
}

// The scaled tween skips the first pass and then advances 0.125 s: 10 * (1 - 0.875^2) = 2.34375.
// The independent one takes 0.25 s from both passes.
TEST_F(TweenTest, IndependentTweenFollowsRealTimeEvenWhenTheGameIsPaused) {
    std::vector<float> scaled;
    std::vector<float> independent;
    Tweens::Value(0, 10, 1).OnUpdate([&](float v) { scaled.push_back(v); });
    Tweens::Value(0, 10, 1).SetIndependent().OnUpdate([&](float v) { independent.push_back(v); });
    RunTweenPass(TweenPhase::Update, 0.0f, 0.25f);
    RunTweenPass(TweenPhase::Update, 0.125f, 0.25f);
    EXPECT_TRUE(SameValues(scaled, {2.34375f}));
    EXPECT_TRUE(SameValues(independent, {4.375f, 7.5f}));
}

// Each phase gets a different mix of pass count and delta, so a tween advanced by the wrong phase
// would show different values.
TEST_F(TweenTest, EachPhaseAdvancesOnlyInItsOwnPass) {
    struct PhaseCase {
        TweenPhase phase;
        std::vector<float> values;
    };
    PhaseCase cases[] = {{TweenPhase::Update, {}}, {TweenPhase::Late, {}}, {TweenPhase::Fixed, {}}};
    // The callbacks keep references to the array elements, which therefore must not move while the
    // tweens live.
    for (PhaseCase& c : cases) {
        Tweens::Value(0, 10, 1).SetUpdate(c.phase).OnUpdate(
            [&c](float v) { c.values.push_back(v); });
    }
    RunTweenPass(TweenPhase::Fixed, 0.25f, 0.25f);
    RunTweenPass(TweenPhase::Fixed, 0.25f, 0.25f);
    RunTweenPass(TweenPhase::Update, 0.5f, 0.5f);
    RunTweenPass(TweenPhase::Late, 0.25f, 0.25f);
    EXPECT_TRUE(SameValues(cases[0].values, {7.5f}));
    EXPECT_TRUE(SameValues(cases[1].values, {4.375f}));
    EXPECT_TRUE(SameValues(cases[2].values, {4.375f, 7.5f}));
}

TEST_F(TweenTest, OwnAndGlobalTimeScalesMultiplyTheDelta) {
    struct ScaleCase {
        float own;
        float global;
        float expected;  // after one pass of 0.25 s
    };
    // The scales multiply, so 2 and 0.5 cancel to the plain 0.25 s, while 2 alone gives 0.5 s and
    // 7.5. An expected value of -1 marks the case where nothing may be written.
    const ScaleCase cases[] = {
        {1, 1, 4.375f}, {2, 1, 7.5f}, {1, 2, 7.5f}, {2, 0.5f, 4.375f}, {0, 1, -1}};
    for (const ScaleCase& c : cases) {
        // Has to come first in each round. It removes the previous tween, whose callback refers to
        // a vector that no longer exists, and it also resets the global scale, so the new scale
        // must be set after it.
        KillAllTweens();
        std::vector<float> seen;
        Tweens::SetGlobalTimeScale(c.global);
        Tweens::Value(0, 10, 1).SetTimeScale(c.own).OnUpdate([&](float v) { seen.push_back(v); });
        Pass(0.25f);
        if (c.expected < 0) {
            EXPECT_TRUE(seen.empty()) << c.own << " x " << c.global;
        } else {
            EXPECT_TRUE(SameValues(seen, {c.expected})) << c.own << " x " << c.global;
        }
    }
    KillAllTweens();
    EXPECT_FLOAT_EQ(Tweens::GlobalTimeScale(), 1.0f);  // the reset restores it
}

// Rejected values leave the old settings in place: with scale 1 and no delay, the first pass
// writes 4.375 as usual.
TEST_F(TweenTest, NonsenseTimeValuesAreRejectedWithAnError) {
    const Tween tween = Track(10.0f, 1.0f).SetTimeScale(-2).SetDelay(-1);
    Tweens::SetGlobalTimeScale(-1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "time scale"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "delay"));
    Pass(0.25f);
    EXPECT_TRUE(SameValues(writes, {4.375f}));  // defaults kept
    EXPECT_TRUE(tween.IsActive());
}

// The ten paused passes amount to 2.5 s, enough to finish the tween if any of it counted. After
// Play it continues from 0.25 s to 0.5 s, which gives 7.5.
TEST_F(TweenTest, PausedTweenIsFrozenAndResumesWhereItWas) {
    const Tween tween = Track(10.0f, 1.0f);
    Pass(0.25f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    const std::size_t eventsBefore = events.size();
    Passes(0.25f, 10);
    EXPECT_EQ(events.size(), eventsBefore);
    tween.Play();
    Pass(0.25f);
    EXPECT_TRUE(SameValues(writes, {4.375f, 7.5f}));
}

}  // namespace
