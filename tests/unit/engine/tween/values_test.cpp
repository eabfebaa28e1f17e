// What each kind of tween writes: ints, vectors, colours, plain values, Euler rotations; and the
// handle's behaviour once its tween is gone.

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/math.h"
#include "tween_fixture.h"

namespace {

// Creates tweens on plain variables, advances them with fixed-delta passes and compares what
// setters and OnUpdate callbacks receive. Tests that set no ease expect out-quad, 1 - (1 - t)^2,
// so quarter steps of a one-second tween give 0.4375, 0.75, 0.9375 and 1. The rotation cases
// switch to linear ease, so half time is also half the turn. The later tests turn to handles: what
// they report and do once their tween has finished, been killed or never existed. Setters and
// callbacks capture by reference, so no pass may run after the captured locals are gone.
TEST_F(TweenTest, IntTweenWritesTheValueRoundedTowardZero) {
    struct IntCase {
        int end;
        std::vector<int> expected;
    };
    // 25 * 0.4375 is 10.9375 and gives 10. The negative case tells truncation from floor, which
    // would turn -10.9375 into -11.
    const IntCase cases[] = {{25, {10, 18, 23, 25}}, {-25, {-10, -18, -23, -25}}};
    for (const IntCase& c : cases) {
        int property = 0;
        std::vector<int> seen;
        std::vector<float> reported;
        Tweens::To([&] { return property; },
                   [&](int v) {
                       property = v;
                       seen.push_back(v);
                   },
                   c.end, 1.0f)
            .OnUpdate([&](float v) { reported.push_back(v); });
        // Four quarter passes finish the tween, so it is gone before the locals it refers to leave
        // scope and the next case starts.
        Passes(0.25f, 4);
        EXPECT_EQ(seen, c.expected) << "to " << c.end;
        ASSERT_EQ(reported.size(), c.expected.size());
        // OnUpdate gets the truncated value as a float, 10 and not 10.9375.
        for (std::size_t i = 0; i < reported.size(); ++i) {
            EXPECT_FLOAT_EQ(reported[i], static_cast<float>(c.expected[i])) << "to " << c.end;
        }
    }
}

TEST_F(TweenTest, GetterTypeDecidesTheTweenKindEvenWithAnIntEndValue) {
    float property = 0;
    // The end value and duration are ints, but the getter returns float. An int tween would stop
    // at 10 here.
    Tweens::To([&] { return property; }, [&](float v) { property = v; }, 25, 1);
    Pass(0.25f);
    EXPECT_FLOAT_EQ(property, 10.9375f);  // a float tween: not truncated
}

TEST_F(TweenTest, VectorAndColourTweensInterpolateEveryComponent) {
    Vector2 v2(1, 2);
    Vector3 v3(0, 0, 0);
    Vector4 v4(4, 3, 2, 1);
    Color color{1, 1, 1, 0};
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(5, -2), 1.0f);
    Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(10, -20, 4), 1.0f);
    Tweens::To([&] { return v4; }, [&](Vector4 v) { v4 = v; }, Vector4(0, 0, 0, 0), 1.0f);
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 1}, 1.0f);
    // For example v2.x is 1 + 4 * 0.75 = 4 and color.g is 1 - 0.5 * 0.75 = 0.625.
    Pass(0.5f);  // out-quad: 0.75 of the way
    EXPECT_FLOAT_EQ(v2.x, 4.0f);
    EXPECT_FLOAT_EQ(v2.y, -1.0f);
    EXPECT_FLOAT_EQ(v3.x, 7.5f);
    EXPECT_FLOAT_EQ(v3.y, -15.0f);
    EXPECT_FLOAT_EQ(v3.z, 3.0f);
    EXPECT_FLOAT_EQ(v4.x, 1.0f);
    EXPECT_FLOAT_EQ(v4.w, 0.25f);
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 0.625f);
    EXPECT_FLOAT_EQ(color.b, 0.25f);
    EXPECT_FLOAT_EQ(color.a, 0.75f);
}

TEST_F(TweenTest, SingleAxisTweensOnOneVectorCombine) {
    Vector3 position(1, 2, 3);
    // Each setter touches one component, so neither tween overwrites the other's axis and y keeps
    // its 2.
    Tweens::To([&] { return position.x; }, [&](float x) { position.x = x; }, 5.0f, 1.0f);
    Tweens::To([&] { return position.z; }, [&](float z) { position.z = z; }, -5.0f, 1.0f);
    Passes(0.5f, 2);
    EXPECT_FLOAT_EQ(position.x, 5.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, -5.0f);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstAdvanceNotAtCreation) {
    value = 100;
    Track(10.0f, 1.0f).SetEase(Ease::Linear);
    // Changed after creation but before the first pass. Starting from 0 gives 5 at half time; a
    // start of 100 taken at creation would give 55.
    value = 0;
    Pass(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, TwoTweensOnOnePropertyFightAndTheLaterOneWins) {
    Track(10.0f, 1.0f);
    Track(-10.0f, 1.0f);
    // The first tween writes 10 * 0.4375 = 4.375. The second starts there and covers 14.375
    // downwards: 4.375 - 14.375 * 0.4375 = -1.9140625.
    Pass(0.25f);
    // The second one read its start after the first one had written.
    EXPECT_TRUE(SameValues(writes, {4.375f, -1.9140625f}));
    Pass(0.25f);
    // Each start stays as first read: the second tween gives 4.375 - 14.375 * 0.75 = -6.40625,
    // over the 7.5 written just before it.
    EXPECT_FLOAT_EQ(value, -6.40625f);
}

TEST_F(TweenTest, ValueTweenReportsTheCounterToOnUpdate) {
    std::vector<float> values;
    std::vector<int> counter;
    // Both counters get int arguments, yet the float callback sees 2.5 while the int callback
    // below sees whole numbers. The callback's parameter type makes the difference.
    Tweens::Value(0, 10, 1).SetEase(Ease::Linear).OnUpdate([&](float v) { values.push_back(v); });
    Tweens::Value(0, 9, 1).OnUpdate([&](int n) { counter.push_back(n); });
    Passes(0.25f, 4);
    EXPECT_TRUE(SameValues(values, {2.5f, 5, 7.5f, 10}));
    EXPECT_EQ(counter, (std::vector<int>{3, 6, 8, 9}));  // 3.9375, 6.75, 8.4375, 9
}

// A vector has no single number to report, so the callback gets the eased fraction: 0.4375 after a
// quarter of the time, neither the raw 0.25 nor the component value 1.75.
TEST_F(TweenTest, NonFloatTweensReportTheEasedProgressToOnUpdate) {
    Vector3 v(0);
    std::vector<float> progress;
    Tweens::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3(4), 1.0f)
        .OnUpdate([&](float p) { progress.push_back(p); });
    Passes(0.25f, 2);
    EXPECT_TRUE(SameValues(progress, {0.4375f, 0.75f}));
}

struct EulerCase {
    // Also becomes part of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    Vector3 startEuler;
    Vector3 endEuler;
    // When true, endEuler is an amount added to startEuler; when false, it is the target itself.
    bool relative;
    Vector3 halfway;  // Euler angles at half time, linear ease
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of EulerCase. Without
// it, failures would print the struct as raw bytes.
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << c.name;
}

// The same rotation, whichever of the two quaternion signs each one has.
bool SameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // limit allows about 0.16 degrees.
    return std::fabs(Quat::Dot(a, b)) > 1.0f - 1e-6f;
}

// Adds only the parameter interface: TweenTest already derives from testing::Test, and
// TestWithParam would bring in a second copy of that base.
class EulerTweenTest : public TweenTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerTweenTest, TurnsTheShortestWayPerAxis) {
    const EulerCase& c = GetParam();
    Quaternion rotation = Quat::Euler(c.startEuler);
    const Tween tween = Tweens::ToEuler([&] { return rotation; },
                                        [&](Quaternion q) { rotation = q; }, c.endEuler, 1.0f)
                            .SetEase(Ease::Linear)
                            .SetRelative(c.relative);
    Pass(0.5f);
    const Vector3 half = Quat::EulerAngles(rotation);
    // Compares rotations and not angles, because different Euler triples can describe the same
    // rotation. The angles only serve the failure message.
    EXPECT_TRUE(SameRotation(rotation, Quat::Euler(c.halfway)))
        << "halfway at (" << half.x << ", " << half.y << ", " << half.z << ")";
    Pass(0.5f);
    EXPECT_FALSE(tween.IsActive());
    // In the relative case 350 + 360 = 710, which is the same rotation as 350.
    const Vector3 expectedEnd = c.relative ? c.startEuler + c.endEuler : c.endEuler;
    EXPECT_TRUE(SameRotation(rotation, Quat::Euler(expectedEnd)));
}

// The halfway value is what proves the direction, since both ways round end at the same rotation.
// From 350 to 10 the short way passes 0 at half time, the long way 180.
INSTANTIATE_TEST_SUITE_P(
    Rotations, EulerTweenTest,
    ::testing::Values(
        // 350 to 10 turns +20 through 0, not -340.
        EulerCase{"YawThroughZero", {0, 350, 0}, {0, 10, 0}, false, {0, 0, 0}},
        EulerCase{"YawBackThroughZero", {0, 10, 0}, {0, 350, 0}, false, {0, 0, 0}},
        // The end angle is reduced first: 370 is 10.
        EulerCase{"EndAboveAFullTurn", {0, 350, 0}, {0, 370, 0}, false, {0, 0, 0}},
        EulerCase{"PitchDownToUp", {10, 0, 0}, {-10, 0, 0}, false, {0, 0, 0}},
        EulerCase{"AllAxes", {20, 30, 40}, {40, 90, 0}, false, {30, 60, 20}},
        // Relative angles are added as given: a full turn passes 180 halfway.
        EulerCase{"RelativeFullTurn", {0, 350, 0}, {0, 360, 0}, true, {0, 170, 0}}),
    [](const ::testing::TestParamInfo<EulerCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTest, HandleOfAGoneTweenIsHarmless) {
    const Tween empty;
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Id(), 0u);
    // Every call in the chain must accept a handle that refers to no tween and still return one
    // that can be chained on.
    empty.SetDelay(1).SetLoops(3).OnComplete([] {}).Kill(true);
    empty.Complete();

    const Tween first = Track(10.0f, 1.0f);
    const Tween copy = first;
    // Copies refer to the same tween, so killing through one ends it for both, without waiting for
    // a pass.
    copy.Kill();
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(ActiveTweenCount(), 0u);

    // The slot is recycled; the old handle must not reach the new tween.
    const Tween second = Tweens::Value(0, 1, 1);
    EXPECT_NE(second.Id(), first.Id());
    first.Kill();
    first.Pause();
    first.SetTimeScale(0);
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    // Two half passes finish the second tween, which they could not if the stale Pause or zero
    // time scale had reached it.
    Pass(0.5f);
    Pass(0.5f);
    EXPECT_FALSE(second.IsActive());
    // Only copy.Kill() reported a kill; the later first.Kill() found nothing to end.
    EXPECT_EQ(Count("kill"), 1);
}

TEST_F(TweenTest, ActiveCountFollowsCreationAndRemoval) {
    Tweens::Value(0, 1, 0.5f);
    Tweens::Value(0, 1, 1);
    // A loop count of -1 repeats without end, so this tween outlasts both passes and goes only
    // with KillAllTweens.
    const Tween endless = Tweens::Value(0, 1, 1).SetLoops(-1);
    EXPECT_EQ(ActiveTweenCount(), 3u);
    Pass(0.5f);
    EXPECT_EQ(ActiveTweenCount(), 2u);
    Pass(0.5f);
    EXPECT_EQ(ActiveTweenCount(), 1u);
    KillAllTweens();
    EXPECT_EQ(ActiveTweenCount(), 0u);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, EngineResetKillsWithoutCallbacks) {
    const Tween tween = Track(10.0f, 1.0f);
    Pass(0.25f);
    // Drops the start and update events of the pass, so anything recorded afterwards would come
    // from KillAllTweens. Unlike Kill on a handle, it must not run OnKill.
    events.clear();
    KillAllTweens();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, MissingGetterOrSetterGivesAnEmptyHandleAndAnError) {
    // An empty std::function stands for the missing getter; the setter is present. The call must
    // register no tween at all.
    const Tween tween = Tweens::To(
        std::function<float()>(), [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(ActiveTweenCount(), 0u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "getter and a setter"));
}

TEST_F(TweenTest, InvalidDurationIsLoggedAndTreatedAsZero) {
    Track(10.0f, -1.0f);
    // Checked before any pass, so the error has to be logged while the tween is being created.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "duration"));
    // With zero duration the first pass writes the end value once and no value in between.
    EXPECT_TRUE(SameValues(WritesOf(0.1f), {10}));
}

}  // namespace
