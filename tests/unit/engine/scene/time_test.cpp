// The frame loop's clocks and fixed steps.

#include <vector>

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/input.h"
#include "platform/time.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using FrameClock = CoreTest;

// A frame lasts 0.03125 s and a step 0.02 s. The first frame is at time 0 and runs the step due at
// 0. The third is at 0.0625 and runs the steps for 0.04 and 0.06, which gives the 2 in the
// expected list.
TEST_F(FrameClock, FixedStepsPerFrameAt32Fps) {
    Probe& probe = MakeProbe("P");
    std::vector<int> stepsPerFrame;
    std::vector<float> fixedTimes;
    int steps = 0;
    probe.DoFixedUpdate = [&](Probe&) {
        ++steps;
        // During a fixed step the clock shows the time of that step, not of the frame, and
        // DeltaTime is the step length.
        fixedTimes.push_back(Time::TimeSinceStart());
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    };
    // The late update comes after the frame's fixed steps, so this is where the count for one
    // frame can be closed.
    probe.DoLateUpdate = [&](Probe&) {
        stepsPerFrame.push_back(steps);
        steps = 0;
    };
    Frames(7, 1.0 / 32.0);
    EXPECT_THAT(stepsPerFrame, ElementsAre(1, 1, 2, 1, 2, 1, 2));
    const std::vector<float> expected = {0.0f,  0.02f, 0.04f, 0.06f, 0.08f,
                                         0.10f, 0.12f, 0.14f, 0.16f, 0.18f};
    ASSERT_EQ(fixedTimes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(fixedTimes[i], expected[i], 1e-6);
}

TEST_F(FrameClock, FrameClocksAndTheDeltaClamp) {
    Probe& probe = MakeProbe("P");
    // The clocks are copied during the update because the next frame overwrites them.
    struct Seen {
        float Delta, Unscaled, Time, Real;
        int Frame;
    };
    std::vector<Seen> seen;
    probe.DoUpdate = [&](Probe&) {
        seen.push_back({Time::DeltaTime(), Time::UnscaledDeltaTime(), Time::TimeSinceStart(),
                        Time::RealtimeSinceStartup(), Time::FrameCount()});
    };
    engine_->Frame(0.5);  // the first frame's delta is 0 whatever the backend says
    engine_->Frame(0.1);
    Time::SetTimeScale(0.5f);
    engine_->Frame(1.0);  // clamped to 1/3 before scaling
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Delta, 0.0f);
    EXPECT_EQ(seen[0].Frame, 1);
    EXPECT_FLOAT_EQ(seen[1].Delta, 0.1f);
    EXPECT_FLOAT_EQ(seen[1].Time, 0.1f);
    EXPECT_FLOAT_EQ(seen[2].Unscaled, 1.0f / 3.0f);
    // The asked 1.0 s is first clamped to 1/3 and then halved by the time scale, giving 1/6.
    EXPECT_FLOAT_EQ(seen[2].Delta, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(seen[2].Time, 0.1f + 1.0f / 6.0f);
    // The sum is 0.1 + 1.0. The 0.5 passed to the first frame does not count here either.
    EXPECT_FLOAT_EQ(seen[2].Real, 1.1f);  // real time is neither clamped nor scaled
    // Unscaled time ignores the time scale but keeps the clamp, so the last frame adds 1/3 and not
    // 1.
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.1f + 1.0f / 3.0f);
}

TEST_F(FrameClock, TimeScaleZeroRunsNoFixedStepsButStillUpdates) {
    Probe& probe = MakeProbe("P");
    int fixed = 0, updates = 0;
    probe.DoFixedUpdate = [&](Probe&) { ++fixed; };
    probe.DoUpdate = [&](Probe&) { ++updates; };
    Frames(1);
    Time::SetTimeScale(0);
    Frames(10);
    // The single step is the one due at time 0 in the first frame. With the scale at 0 the game
    // time stands still and no further step falls due, while updates go on: 1 + 10.
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

TEST_F(FrameClock, FixedStepLengthCanChangeAtRunTime) {
    Probe& probe = MakeProbe("P");
    int fixed = 0;
    probe.DoFixedUpdate = [&](Probe&) { ++fixed; };
    // The first frame has delta 0 and runs one step, the 1 in the sum below.
    Frames(1, 0.125);
    Time::SetFixedDeltaTime(0.0625f);
    Frames(2, 0.125);  // 0.25 s at 0.0625 s per step
    EXPECT_EQ(fixed, 1 + 4);
    // A negative length is refused with an error and the previous one stays in use.
    Time::SetFixedDeltaTime(-1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.0625f);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Fixed step length"));
}

TEST_F(FrameClock, PointerEdgesLastOneFrame) {
    Probe& probe = MakeProbe("P");
    struct Seen {
        bool Down, Held, Up;
        Vector2 Position;
    };
    std::vector<Seen> seen;
    probe.DoUpdate = [&](Probe&) {
        seen.push_back({Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                        Input::PointerPosition()});
    };
    // The pointer is set between frames, so the four frames seen are press, hold, release and
    // idle.
    engine_->SetPointer(true, {100, 200});
    Frames(2);
    engine_->SetPointer(false, {120, 210});
    Frames(2);
    ASSERT_EQ(seen.size(), 4u);
    // On the press frame Held is already true together with Down. On the release frame Held is
    // already false while Up is true.
    EXPECT_TRUE(seen[0].Down && seen[0].Held && !seen[0].Up);
    EXPECT_TRUE(!seen[1].Down && seen[1].Held && !seen[1].Up);
    EXPECT_TRUE(!seen[2].Down && !seen[2].Held && seen[2].Up);
    EXPECT_TRUE(!seen[3].Down && !seen[3].Held && !seen[3].Up);
    EXPECT_EQ(seen[0].Position, Vector2(100, 200));
    EXPECT_EQ(seen[2].Position, Vector2(120, 210));
}

TEST_F(FrameClock, UiThenTweensRunAfterGameUpdates) {
    Probe& probe = MakeProbe("P");
    std::vector<std::string> order;
    probe.DoUpdate = [&](Probe&) { order.push_back("update"); };
    probe.DoLateUpdate = [&](Probe&) { order.push_back("late"); };
    engine_->SetUiHook([&] { order.push_back("ui"); });
    // The hook gets the fixed step length and not the frame's delta. It runs even in the first
    // frame because a step is due at time 0.
    engine_->SetPhysicsHook([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        order.push_back("physics");
    });
    engine_->SetRenderHook([&] { order.push_back("render"); });
    Frames(1);
    // The UI pass sits between update and late update, so a late update already sees what the UI
    // changed in this frame.
    EXPECT_THAT(order, ElementsAre("physics", "update", "ui", "late", "render"));
}
