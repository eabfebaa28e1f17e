// Timed routines: when each kind of wait resumes, time scale, ordering, nesting and stopping.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "engine/routine/scheduler.h"
#include "platform/time.h"

using ::testing::ElementsAre;

namespace {
// A power of two is exact in binary, so frame k is at exactly k / 32 s with no rounding drift.
constexpr double k32Fps = 1.0 / 32.0;

// Records the frame number (0 = the first frame) at which each step of a routine runs.
struct Timeline {
    std::vector<int> Frames;
    // FrameCount is already 1 during the first frame. Between frames it still gives the last one
    // run, so a routine started after Frames(1) marks frame 0.
    void Mark() { Frames.push_back(Time::FrameCount() - 1); }
};

// The routine keeps only the pointer, so the Timeline must live until the last step. The first
// mark is made inside StartRoutine, before any waiting.
Routine WaitSeconds(Timeline* t, float seconds) {
    t->Mark();
    co_await WaitForSeconds(seconds);
    t->Mark();
}

Routine WaitRealSeconds(Timeline* t, float seconds) {
    t->Mark();
    co_await WaitForSecondsRealtime(seconds);
    t->Mark();
}

Routine WaitNextFrame(Timeline* t) {
    t->Mark();
    co_await NextFrame();
    t->Mark();
}
}  // namespace

using Routines = CoreTest;

// The worked 32 fps timeline: a 0.1 s wait begun in the update of frame 2 resumes in frame 6;
// with time scale 0.5 from frame 3 on it resumes in frame 9. Next-frame and 0 s waits begun in
// frame 2 resume in frame 3.
TEST_F(Routines, SecondsWaitsFollowTheWorkedTimeline) {
    // A wait from frame 2 (0.0625 s) ends at 0.1625 s: frame 5 is at 0.15625 s, frame 6 at 0.1875
    // s. At half speed each frame adds 0.015625 s, and 0.1 s takes 6.4 of them, so seven frames
    // lead to frame 9.
    struct Case {
        float Scale;
        float Seconds;
        int Expected;
    };
    for (const Case& c : {Case{1.0f, 0.1f, 6}, Case{0.5f, 0.1f, 9}, Case{1.0f, 0.0f, 3}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " wait " << c.Seconds);
        // The old engine is destroyed before the new one is built, so two never exist together.
        // Each case then starts from frame 0 at normal speed.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        Probe& probe = MakeProbe("P");
        Timeline timeline;
        probe.DoUpdate = [&](Probe& self) {
            if (Time::FrameCount() - 1 == 2)
                self.StartRoutine(WaitSeconds(&timeline, c.Seconds));
        };
        probe.DoLateUpdate = [&](Probe&) {
            // Set in the late update, after the wait has begun, so the scale takes effect from
            // frame 3.
            if (Time::FrameCount() - 1 == 2)
                Time::SetTimeScale(c.Scale);
        };
        Frames(12, k32Fps);
        EXPECT_THAT(timeline.Frames, ElementsAre(2, c.Expected));
    }
}

TEST_F(Routines, NextFrameResumesAfterUpdatesAndBeforeLateUpdate) {
    Probe& probe = MakeProbe("P");
    probe.LogUpdates = true;
    Frames(1);
    // The lambda captures nothing and takes the probe as a parameter. Parameters are copied into
    // the coroutine frame, while captures stay in the lambda object, a temporary that is gone by
    // the time the routine resumes.
    probe.StartRoutine([](Probe* p) -> Routine {
        co_await NextFrame();
        p->Record("resumed");
    }(&probe));
    CallLog().clear();
    Frames(1);
    EXPECT_THAT(CallLog(), ElementsAre("P.update", "P.resumed", "P.late"));
}

TEST_F(Routines, TimeScaleZeroFreezesSecondsWaitsButNotRealtimeOrNextFrame) {
    Probe& probe = MakeProbe("P");
    Frames(1, k32Fps);
    // Set after frame 0 has run, so all three waits begin with scaled time standing still.
    Time::SetTimeScale(0);
    Timeline seconds, realtime, next;
    probe.StartRoutine(WaitSeconds(&seconds, 0.1f));
    probe.StartRoutine(WaitRealSeconds(&realtime, 0.1f));
    probe.StartRoutine(WaitNextFrame(&next));
    Frames(20, k32Fps);
    EXPECT_THAT(seconds.Frames, ElementsAre(0));
    // Real time at frame k is k / 32 s on the headless clock: 0.1 s after frame 0 is frame 4.
    EXPECT_THAT(realtime.Frames, ElementsAre(0, 4));
    EXPECT_THAT(next.Frames, ElementsAre(0, 1));
    Time::SetTimeScale(1);
    Frames(4, k32Fps);
    // The frozen wait has kept its full 0.1 s. Frames 21 to 23 add 0.09375 s, which is too little;
    // frame 24 brings it to 0.125 s.
    EXPECT_THAT(seconds.Frames, ElementsAre(0, 24));
}

TEST_F(Routines, SlowMotionStretchesScaledWaitsOnly) {
    Probe& probe = MakeProbe("P");
    Frames(1, 0.02);
    Time::SetTimeScale(0.2f);
    Timeline scaled, real;
    // 0.09 s is 22.5 scaled frames or 4.5 real ones. Ending halfway between frames keeps rounding
    // from moving the result.
    probe.StartRoutine(WaitSeconds(&scaled, 0.09f));
    probe.StartRoutine(WaitRealSeconds(&real, 0.09f));
    Frames(30, 0.02);
    // Each frame adds 0.004 s of scaled time: 0.09 s takes 23 frames; the real wait takes 5.
    EXPECT_THAT(scaled.Frames, ElementsAre(0, 23));
    EXPECT_THAT(real.Frames, ElementsAre(0, 5));
}

TEST_F(Routines, PredicateWaitsContinueAtOnceWhenAlreadyTrue) {
    Probe& probe = MakeProbe("P");
    Frames(1);
    bool flag = true;
    std::vector<std::string> steps;
    probe.StartRoutine([](bool* f, std::vector<std::string>* s) -> Routine {
        s->push_back("before");
        // Already true, so the routine runs on without suspending, still inside StartRoutine.
        co_await WaitUntil([f] { return *f; });
        s->push_back("after-until");
        // Tests the same flag the other way round, so this one does suspend and is checked again
        // in later frames.
        co_await WaitWhile([f] { return *f; });
        s->push_back("after-while");
    }(&flag, &steps));
    EXPECT_THAT(steps, ElementsAre("before", "after-until"));
    Frames(3);
    EXPECT_THAT(steps, ElementsAre("before", "after-until"));
    // Changing the flag resumes nothing by itself; the routine goes on when the next frame
    // evaluates the predicate.
    flag = false;
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("before", "after-until", "after-while"));
}

TEST_F(Routines, EndOfFrameAndFixedStepWaits) {
    Probe& probe = MakeProbe("P");
    probe.LogUpdates = true;
    Frames(1, 0.02);
    // Puts rendering in the log, to show that the end-of-frame wait resumes after it.
    engine_->SetRenderHook([] { CallLog().push_back("render"); });
    probe.DoUpdate = [](Probe& self) {
        self.StartRoutine([](Probe* p) -> Routine {
            co_await EndOfFrame();
            p->Record("end-of-frame");
            // Begun at the end of a frame, so it resumes in the next frame, right after that
            // frame's fixed updates and before its updates.
            co_await WaitForFixedUpdate();
            p->Record("after-fixed");
        }(&self));
        // Starts the routine once; otherwise the second frame would start another.
        self.DoUpdate = nullptr;
    };
    CallLog().clear();
    Frames(2, 0.02);
    EXPECT_THAT(CallLog(), ElementsAre("P.fixed", "P.update", "P.late", "render", "P.end-of-frame",
                                       "P.fixed", "P.after-fixed", "P.update", "P.late", "render"));
}

TEST_F(Routines, SameFrameResumesAreFifoAndSecondsWaitsByEndTime) {
    Probe& probe = MakeProbe("P");
    Frames(1, 0.1);
    std::vector<std::string> order;
    // The name is taken by value so that the coroutine frame owns its own string across the wait.
    auto waiter = [](std::vector<std::string>* out, std::string name, float seconds) -> Routine {
        co_await WaitForSeconds(seconds);
        out->push_back(name);
    };
    probe.StartRoutine(waiter(&order, "late-0.05", 0.05f));
    probe.StartRoutine(waiter(&order, "first-0.01", 0.01f));
    probe.StartRoutine(waiter(&order, "second-0.01", 0.01f));
    // One 0.1 s frame passes all three end times at once, so the order comes from the scheduler
    // alone: earlier end time first, then order of starting.
    Frames(1, 0.1);
    EXPECT_THAT(order, ElementsAre("first-0.01", "second-0.01", "late-0.05"));
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    Probe& probe = MakeProbe("P");
    Frames(1);
    std::vector<std::string> steps;
    auto inner = [](std::vector<std::string>* s) -> Routine {
        s->push_back("inner-start");
        co_await NextFrame();
        s->push_back("inner-end");
    };
    auto quick = [](std::vector<std::string>* s) -> Routine {
        s->push_back("quick");
        co_return;
    };
    // The inner lambdas are passed as arguments for the same reason as the pointers: the frame
    // then holds its own copies after the first wait.
    probe.StartRoutine([](Probe* p, std::vector<std::string>* s, decltype(inner) in,
                          decltype(quick) q) -> Routine {
        // Runs the inner routine up to its first wait before returning, hence "inner-start" is
        // logged at once.
        RoutineHandle h = p->StartRoutine(in(s));
        // The outer routine continues in the same frame in which the inner one ends, without
        // losing another frame.
        co_await h;
        s->push_back("outer-after-handle");
        // Awaits the routine itself, without a StartRoutine call or a handle.
        co_await q(s);  // finishes during its start: no wait at all
        s->push_back("outer-after-quick");
    }(&probe, &steps, inner, quick));
    EXPECT_THAT(steps, ElementsAre("inner-start"));
    Frames(1);
    EXPECT_THAT(steps, ElementsAre("inner-start", "inner-end", "outer-after-handle", "quick",
                                   "outer-after-quick"));
}

namespace {
// Counts live instances, so a test can see that a stopped routine's frame was freed.
struct Tracker {
    static int Live;
    Tracker() { ++Live; }
    ~Tracker() { --Live; }
};
int Tracker::Live = 0;

Routine HoldTracker(int* resumed) {
    // Lives in the coroutine frame. The loop never ends, so its destructor runs only when the
    // frame is destroyed.
    Tracker tracker;
    for (;;) {
        // Far longer than the time any test here runs, so `resumed` can stay 0.
        co_await WaitForSeconds(1000);
        ++*resumed;
    }
}
}  // namespace

TEST_F(Routines, StoppingFreesTheFrameAndTheRoutineNeverResumes) {
    Probe& probe = MakeProbe("P");
    int resumed = 0;
    RoutineHandle a = probe.StartRoutine(HoldTracker(&resumed));
    RoutineHandle b = probe.StartRoutine(HoldTracker(&resumed));
    // The handle is dropped, yet the routine stays alive: a handle does not own its routine.
    probe.StartRoutine(HoldTracker(&resumed));
    EXPECT_EQ(Tracker::Live, 3);
    probe.StopRoutine(a);
    // The frame is freed inside the StopRoutine call, with no need for another frame to run.
    EXPECT_EQ(Tracker::Live, 2);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    probe.StopAllRoutines();
    EXPECT_EQ(Tracker::Live, 0);
    EXPECT_EQ(engine_->Routines().RunningCount(), 0u);

    probe.StartRoutine(HoldTracker(&resumed));
    // Destroying the owner stops its routines too, once the next frame carries out the
    // destruction.
    Destroy(probe.GetGameObject());
    Frames(1);
    EXPECT_EQ(Tracker::Live, 0);

    Probe& other = MakeProbe("Q");
    other.StartRoutine(HoldTracker(&resumed));
    // After this, `other` refers to a destroyed component and must not be used.
    engine_.reset();  // shutdown frees what is still waiting
    EXPECT_EQ(Tracker::Live, 0);
    EXPECT_EQ(resumed, 0);
    engine_ = std::make_unique<Engine>();
}

TEST_F(Routines, ARoutineCanStopItselfSafely) {
    Probe& probe = MakeProbe("P");
    int after = 0;
    probe.StartRoutine([](Probe* p, int* a) -> Routine {
        Tracker keep;
        co_await NextFrame();
        // Stops the routine that is running right now. Its frame cannot be freed while its code
        // executes, so it continues to the next wait and never comes back from it.
        p->StopAllRoutines();
        co_await NextFrame();
        ++*a;
    }(&probe, &after));
    Frames(3);
    EXPECT_EQ(after, 0);
    // `keep` has been destroyed, so the frame was freed even though the routine stopped itself.
    EXPECT_EQ(Tracker::Live, 0);
}

TEST_F(Routines, InvokeCallsLaterAndIsCancelledLikeARoutine) {
    Probe& probe = MakeProbe("P");
    Frames(1, 0.1);
    int calls = 0;
    probe.Invoke([&] { ++calls; }, 0.25f);
    EXPECT_TRUE(probe.IsInvoking());
    probe.StopAllRoutines();  // does not touch Invoke calls
    // These frames are at 0.1 and 0.2 s, before the 0.25 s due time; the next one, at 0.3 s, makes
    // the call.
    Frames(2, 0.1);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.1);
    EXPECT_EQ(calls, 1);
    // A call that does not repeat is no longer pending once made.
    EXPECT_FALSE(probe.IsInvoking());

    // Begun at time 0.3: calls at the frames of time 0.4 (0.35 due) and 0.6 (0.55 due).
    probe.InvokeRepeating([&] { ++calls; }, 0.05f, 0.15f);
    Frames(3, 0.1);
    // Of the frames at 0.4, 0.5 and 0.6 s, two make the call. The interval counts from the frame
    // that made the last call (0.4 + 0.15), not from its due time.
    EXPECT_EQ(calls, 3);
    probe.CancelInvoke();
    Frames(3, 0.1);
    EXPECT_EQ(calls, 3);

    probe.Invoke([&] { ++calls; }, 0.05f);
    // Deactivation cancels the pending call, and activating again does not restore it.
    probe.GetGameObject().SetActive(false);
    probe.GetGameObject().SetActive(true);
    Frames(3, 0.1);
    EXPECT_EQ(calls, 3);
}

TEST_F(Routines, SecondsWaitBegunInFixedStepCountsFromFixedTime) {
    Probe& probe = MakeProbe("P");
    Timeline timeline;
    bool started = false;
    probe.DoFixedUpdate = [&](Probe& self) {
        // Frame 2 is at 0.0625 s and runs two fixed steps, at 0.04 and 0.06 s. The flag keeps the
        // second from starting another routine.
        if (started || Time::FrameCount() - 1 != 2)
            return;
        started = true;
        // Inside a fixed step the ordinary clock reads the fixed time and the fixed delta, and a
        // wait begun there counts from that time. From the frame's own time it would end at 0.1625
        // s and resume in frame 6.
        EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.04f);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
        self.StartRoutine(WaitSeconds(&timeline, 0.1f));
    };
    Frames(10, k32Fps);
    // Begun at fixed time 0.04 (frame 2, time 0.0625): resumeAt 0.14, first reached by frame 5.
    EXPECT_THAT(timeline.Frames, ElementsAre(2, 5));
}

TEST_F(Routines, APredicatesCapturedStateIsReleasedOnceTheWaitIsOver) {
    Probe& probe = MakeProbe("P");
    Frames(1);
    // The use count shows how many copies of the predicate's captured state are still alive.
    auto token = std::make_shared<int>(0);
    bool flag = true;
    probe.StartRoutine([](bool* f, std::shared_ptr<int> held) -> Routine {
        // Named: g++ 12 destroys the captures of an awaited temporary twice (see WaitUntil).
        WaitWhile wait([f, held] { return *f; });
        co_await wait;
    }(&flag, token));
    Frames(2);
    // Here, the routine's argument, the named wait and the scheduler's copy of the predicate.
    EXPECT_EQ(token.use_count(), 4);
    flag = false;
    Frames(2);
    // The finished routine's argument and named wait are gone, and so is the scheduler's copy;
    // only the test's own pointer is left.
    EXPECT_EQ(token.use_count(), 1);
}
