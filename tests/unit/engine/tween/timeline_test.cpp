// Values written pass by pass for fixed deltas: plain runs, overshooting frames, delays and loops.

#include <ostream>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace {

struct TimelineCase {
    const char* name;
    float delta;
    float delay;
    int loops;
    LoopType loopType;
    int passes;
    std::vector<float> expected;  // one value per pass that writes
    std::vector<int> stepsAfterPass;
    bool completes;
};

void PrintTo(const TimelineCase& c, std::ostream* os) {
    *os << c.name;
}

class TimelineTest : public TweenTest, public ::testing::WithParamInterface<TimelineCase> {};

// Out-quad tween from 0 to 10 over 1 s.
TEST_P(TimelineTest, WritesTheExpectedValuesAndEndsOnTime) {
    const TimelineCase& c = GetParam();
    const Tween tween = Track(10.0f, 1.0f).SetDelay(c.delay).SetLoops(c.loops, c.loopType);
    for (int i = 0; i < c.passes; ++i) {
        Pass(c.delta);
        if (i < static_cast<int>(c.stepsAfterPass.size())) {
            EXPECT_EQ(Count("step"), c.stepsAfterPass[static_cast<std::size_t>(i)])
                << "after pass " << i + 1;
        }
        if (i + 1 < c.passes) {
            EXPECT_TRUE(tween.IsActive()) << "after pass " << i + 1;
        }
    }
    EXPECT_TRUE(SameValues(writes, c.expected));
    EXPECT_EQ(Count("complete"), c.completes ? 1 : 0);
    EXPECT_EQ(tween.IsActive(), !c.completes);
    EXPECT_EQ(Count("kill"), c.completes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    OutQuadZeroToTen, TimelineTest,
    ::testing::Values(
        TimelineCase{
            "Plain", 0.25f, 0, 1, LoopType::Restart, 4, {4.375f, 7.5f, 9.375f, 10}, {}, true},
        // The frame that passes the end writes the end value; the extra 0.2 s is dropped.
        TimelineCase{
            "Overshoot", 0.3f, 0, 1, LoopType::Restart, 4, {5.1f, 8.4f, 9.9f, 10}, {}, true},
        // The leftover 0.1 s of the frame that ends the delay is applied at once.
        TimelineCase{"Delay", 0.3f, 0.5f, 1, LoopType::Restart, 2, {1.9f}, {}, false},
        // A delay reached exactly still waits one more pass (strictly greater).
        TimelineCase{"ExactDelay", 0.25f, 0.5f, 1, LoopType::Restart, 3, {4.375f}, {}, false},
        TimelineCase{"YoyoTwoLegs",
                     0.25f,
                     0,
                     2,
                     LoopType::Yoyo,
                     8,
                     {4.375f, 7.5f, 9.375f, 10, 9.375f, 7.5f, 4.375f, 0},
                     {0, 0, 0, 1, 1, 1, 1, 2},
                     true},
        TimelineCase{"RestartTwoLegs",
                     0.25f,
                     0,
                     2,
                     LoopType::Restart,
                     8,
                     {4.375f, 7.5f, 9.375f, 10, 4.375f, 7.5f, 9.375f, 10},
                     {0, 0, 0, 1, 1, 1, 1, 2},
                     true},
        // A pass landing exactly on the leg boundary shows the end of the next leg (20) once.
        TimelineCase{"IncrementalTwoLegs",
                     0.25f,
                     0,
                     2,
                     LoopType::Incremental,
                     8,
                     {4.375f, 7.5f, 9.375f, 20, 14.375f, 17.5f, 19.375f, 20},
                     {0, 0, 0, 1, 1, 1, 1, 2},
                     true},
        // One pass covering several legs counts each of them.
        TimelineCase{"RestartLegsSkippedInOnePass",
                     2.5f,
                     0,
                     3,
                     LoopType::Restart,
                     2,
                     {7.5f, 10},
                     {2, 3},
                     true}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(TweenTest, DelayedTweenWritesNothingAndCapturesNoStartBeforeTheDelayEnds) {
    value = 4;
    Track(10.0f, 1.0f).SetDelay(0.5f);
    EXPECT_TRUE(WritesOf(0.3f).empty());
    EXPECT_TRUE(events.empty());
    value = 0;  // changed during the delay: the start is read when the delay ends
    EXPECT_TRUE(SameValues(WritesOf(0.3f), {1.9f}));
}

TEST_F(TweenTest, EndlessYoyoBouncesForeverWithAStepAtEachEnd) {
    const Tween tween = Track(10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Passes(0.25f, 40);  // ten legs
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(Count("step"), 10);
    EXPECT_EQ(Count("complete"), 0);
    ASSERT_EQ(writes.size(), 40u);
    for (int leg = 0; leg < 10; ++leg) {
        const float legEnd = writes[static_cast<std::size_t>(leg * 4 + 3)];
        EXPECT_FLOAT_EQ(legEnd, leg % 2 == 0 ? 10.0f : 0.0f) << "end of leg " << leg;
    }
    // The return legs play the forward curve backwards.
    EXPECT_TRUE(SameValues({writes.begin() + 4, writes.begin() + 8}, {9.375f, 7.5f, 4.375f, 0}));
    EXPECT_TRUE(SameValues({writes.begin() + 8, writes.begin() + 12}, {4.375f, 7.5f, 9.375f, 10}));
}

TEST_F(TweenTest, ZeroDurationCompletesAtItsFirstAdvance) {
    Track(10.0f, 0.0f);
    EXPECT_TRUE(SameValues(WritesOf(0.016f), {10}));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, RelativeEndIsAddedToTheStartCapturedAtTheFirstAdvance) {
    value = 3;
    Track(10.0f, 1.0f).SetRelative();
    value = 5;
    Passes(0.5f, 2);
    EXPECT_TRUE(SameValues(writes, {12.5f, 15}));
}

}  // namespace
