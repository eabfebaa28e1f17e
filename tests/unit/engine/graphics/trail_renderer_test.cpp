// Trails: sampled in late update while emitting, trimmed by the trail time, bounded, and the trail
// time tween that shrinks a trail away.

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

// A quarter has an exact binary form, so adding it up gives exact times, and a point that reaches
// the age limit does so without rounding error.
constexpr double Quarter = 0.25;

// Moves its object one unit along x every frame, before the trail samples.
class Mover : public Component {
public:
    // Units moved per frame, not per second, so positions in these tests depend on the frame count
    // alone.
    float Step = 1;

protected:
    void OnUpdate() override { GetTransform().Translate(Vector3(Step, 0, 0), Space::World); }
};

class TrailTest : public GraphicsTest {
protected:
    // The object carries both the mover and the trail. Movement happens in update and sampling in
    // late update, so after frame n with a step of 1 the newest point lies at x = n.
    TrailRenderer& MakeTrail(float trailTime, float step = 1) {
        GameObject* bee = GameObject::Create("Bee");
        bee->AddComponent<Mover>()->Step = step;
        TrailRenderer* trail = bee->AddComponent<TrailRenderer>();
        trail->SetTime(trailTime);
        return *trail;
    }
    // The front of the list is the oldest point. An empty trail counts as age 0, which lets the
    // tween test compare ages even after the last point has gone.
    static float OldestAge(const TrailRenderer& trail) {
        return trail.Points().empty() ? 0.0f : Time::TimeSinceStart() - trail.Points().front().Time;
    }
};

TEST_F(TrailTest, KeepsOnlyPointsYoungerThanTheTrailTime) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(10, Quarter);
    // Points are a quarter second apart: those aged 0, 0.25, 0.5 and 0.75 remain.
    ASSERT_EQ(trail.Points().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The tenth frame puts the newest point at x = 10, so the four that remain are 7 to 10.
        // The point at x = 6 is exactly one second old and is already dropped.
        EXPECT_FLOAT_EQ(trail.Points()[i].Position.x, static_cast<float>(7 + i));
        EXPECT_FLOAT_EQ(trail.Points()[i].Time, 1.75f + 0.25f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(trail.AgeFraction(trail.Points().front()), 0.75f);
    EXPECT_FLOAT_EQ(trail.AgeFraction(trail.Points().back()), 0.0f);
}

TEST_F(TrailTest, ALongerTrailTimeKeepsMorePoints) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(10, Quarter);
    trail.SetTime(2.0f);
    Frames(10, Quarter);
    // Ages from 0 to 1.75 in quarter steps fit under two seconds, which makes eight points.
    EXPECT_EQ(trail.Points().size(), 8u);
}

TEST_F(TrailTest, ATrailTimeOfZeroKeepsNoPoint) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(4, Quarter);
    ASSERT_FALSE(trail.Points().empty());
    trail.SetTime(0);
    // Even a point sampled in this frame has age 0, which isn't younger than a limit of 0, so
    // nothing stays although the trail is still emitting.
    Frames(1, Quarter);
    EXPECT_TRUE(trail.Points().empty());
    Frames(5, Quarter);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailTest, NoPointIsAddedCloserThanTheMinimumDistanceToTheLast) {
    TrailRenderer& trail = MakeTrail(10.0f, 0.25f);
    // The distance is measured from the last stored point. Measured from the previous frame it
    // would be 0.25 each time, and no second point would ever be added.
    trail.SetMinVertexDistance(1.0f);
    Frames(4, Quarter);  // x = 0.25 (sampled), 0.5, 0.75, 1.0: all within 1 of the first
    ASSERT_EQ(trail.Points().size(), 1u);
    Frames(1, Quarter);  // x = 1.25: one unit away
    ASSERT_EQ(trail.Points().size(), 2u);
    EXPECT_FLOAT_EQ(trail.Points().back().Position.x, 1.25f);
}

TEST_F(TrailTest, NotEmittingAddsNothingWhileOldPointsAgeOut) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(6, Quarter);
    ASSERT_EQ(trail.Points().size(), 4u);
    trail.SetEmitting(false);
    // The four ages become 0.25, 0.5, 0.75 and 1, and the last of these is dropped. Three more
    // frames bring the newest to 1 as well.
    Frames(1, Quarter);
    EXPECT_EQ(trail.Points().size(), 3u);
    Frames(3, Quarter);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailTest, ThePointListIsBounded) {
    // The long trail time keeps age from removing points, so the cap alone limits the list.
    TrailRenderer& trail = MakeTrail(1000.0f);
    Frames(static_cast<int>(TrailRenderer::MaxPoints) + 88);
    ASSERT_EQ(trail.Points().size(), TrailRenderer::MaxPoints);
    // The newest point is the one from the last frame, so a full list makes room by giving up old
    // points instead of refusing new ones.
    EXPECT_FLOAT_EQ(trail.Points().back().Position.x,
                    static_cast<float>(TrailRenderer::MaxPoints + 88));
}

TEST_F(TrailTest, EnablingStartsAnEmptyTrail) {
    TrailRenderer& trail = MakeTrail(5.0f);
    Frames(4, Quarter);
    trail.GetGameObject().SetActive(false);
    // No frame runs between the two calls and the check, so the clearing has to happen during the
    // switch itself.
    trail.GetGameObject().SetActive(true);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailTest, TweeningTheTrailTimeToZeroShrinksTheTrailAway) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(90);
    const std::size_t before = trail.Points().size();
    ASSERT_GE(before, 59u);

    const Tween tween = DOTrailTime(trail, 0.0f, 0.25f);
    std::size_t previous = before;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        // The trail still emits while it shrinks, so each new point must be matched by at least
        // one that is trimmed.
        EXPECT_LE(trail.Points().size(), previous);
        // The small margin is needed at the end, when both the trail time and the age of an empty
        // trail are 0 and a strict comparison would fail.
        EXPECT_LT(OldestAge(trail), trail.GetTime() + 1e-6f);
        previous = trail.Points().size();
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(trail.GetTime(), 0.0f);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailTest, TheTrailTimeTweenDiesWithTheTrail) {
    TrailRenderer& trail = MakeTrail(1.0f);
    Frames(2);
    // The tween would run for a full second, so if it has ended after three frames, the
    // destruction ended it. The trail reference must not be used after that, but the tween handle
    // can still be asked.
    const Tween tween = DOTrailTime(trail, 0.0f, 1.0f);
    Destroy(trail.GetGameObject());
    Frames(3);
    EXPECT_FALSE(tween.IsActive());
}

}  // namespace
