// The Bullet world on its own: trigger pairing, casts, overlap queries, forces, kinematic switches
// and joints, in world terms without scene objects.

#include "engine/physics/bullet_world.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/math.h"

namespace {

// Takes half sizes, so Box({1, 1, 1}) is a cube with edges of 2.
ShapeDims Box(Vector3 half) {
    ShapeDims s;
    s.Kind = ShapeKind::Box;
    s.HalfExtents = half;
    return s;
}

ShapeDims Sphere(float radius) {
    ShapeDims s;
    s.Kind = ShapeKind::Sphere;
    s.Radius = radius;
    return s;
}

// The height runs from end to end with the caps included: radius 0.5 and height 3 reach 1.5 from
// the centre along the axis. Axis 0 is x and 1 is y.
ShapeDims Capsule(float radius, float height, int axis) {
    ShapeDims s;
    s.Kind = ShapeKind::Capsule;
    s.Radius = radius;
    s.Height = height;
    s.Axis = axis;
    return s;
}

// Used only by the push test below, to choose which field of PendingPush a case adds to.
enum class ForceKind { Impulse, VelocityChange, Force, Acceleration };

// The quaternion takes w first, so the default (1, 0, 0, 0) means no rotation.
Pose At(Vector3 p, Quaternion q = Quaternion(1, 0, 0, 0)) {
    return Pose{p, q};
}

// GoogleTest builds a new fixture for each test, so each starts with an empty world and with ids
// counting from 1. The helpers return pointers to objects made by world_, and the tests never
// delete them.
class BulletWorldTest : public ::testing::Test {
protected:
    // The collider belongs to no body and counts as static until AttachCollider is called for it.
    SimCollider* AddCollider(ShapeDims shape, Pose pose, bool trigger = false, int layer = 0) {
        ColliderSettings s;
        s.Shape = shape;
        s.Trigger = trigger;
        s.Layer = layer;
        // Ids rise in order of creation. The tests that check the order of results depend on this,
        // so reordering their AddCollider calls changes what they must expect.
        s.Id = ++nextId_;
        return world_.AddCollider(s, pose);
    }

    // A body with one collider at its origin.
    SimBody* AddBody(ShapeDims shape, Pose pose, BodySettings settings = {}, bool trigger = false,
                     SimCollider** collider = nullptr) {
        SimBody* body = world_.AddBody(settings, pose);
        // The collider takes the body's layer, so a test sets the layer once, in the body
        // settings.
        SimCollider* c = AddCollider(shape, pose, trigger, settings.Layer);
        world_.AttachCollider(c, body, Pose{});
        if (collider)
            *collider = c;
        return body;
    }

    // Works from the poses as they are now; no Step is needed before asking.
    std::vector<std::pair<SimCollider*, SimCollider*>> Overlaps() {
        std::vector<std::pair<SimCollider*, SimCollider*>> pairs;
        world_.FindTriggerOverlaps(pairs);
        return pairs;
    }

    BulletWorld world_;
    std::uint64_t nextId_ = 0;
};

// ----- trigger pairing -----

TEST_F(BulletWorldTest, TriggerPairsNeedATriggerAndABodyAndTwoBodies) {
    SimCollider* trigger = AddCollider(Box({1, 1, 1}), At({0, 0, 0}), true);
    SimCollider* staticSolid = AddCollider(Sphere(0.5f), At({0.5f, 0, 0}));
    BodySettings kinematic;
    kinematic.Kinematic = true;
    SimCollider* moving = nullptr;
    SimBody* body = AddBody(Sphere(0.5f), At({-0.5f, 0, 0}), kinematic, false, &moving);
    // Made as a static trigger first, then moved onto the body that already carries the solid
    // sphere.
    SimCollider* sameBodyTrigger = AddCollider(Sphere(0.5f), At({-0.5f, 0, 0}), true);
    world_.AttachCollider(sameBodyTrigger, body, Pose{});

    const auto pairs = Overlaps();
    // Static trigger with static solid: no body. Body solid with its own trigger: same body.
    // Body solid with static trigger, and body trigger with static trigger and static solid: yes.
    ASSERT_EQ(pairs.size(), 3u);
    // Within a pair the lower id comes first, and the pairs are sorted: ids (1, 3), (1, 4), (2,
    // 4).
    EXPECT_EQ(pairs[0], std::make_pair(trigger, moving));
    EXPECT_EQ(pairs[1], std::make_pair(trigger, sameBodyTrigger));
    // These spheres have their centres 1 apart and radii of 0.5 each, so they just touch, and
    // touching counts as overlapping.
    EXPECT_EQ(pairs[2], std::make_pair(staticSolid, sameBodyTrigger));
}

TEST_F(BulletWorldTest, TriggerOverlapFollowsMovesAndIsExactForSpheres) {
    SimCollider* trigger = AddCollider(Sphere(1), At({0, 0, 0}), true);
    BodySettings kinematic;
    kinematic.Kinematic = true;
    SimCollider* probe = nullptr;
    SimBody* body = AddBody(Sphere(0.5f), At({5, 0, 0}), kinematic, false, &probe);
    EXPECT_TRUE(Overlaps().empty());

    // The radii add up to 1.5, so the first two cases lie 0.01 on either side of the limit.
    const struct {
        float x;
        bool overlapping;
    } cases[] = {{1.49f, true}, {1.51f, false}, {0.0f, true}, {-1.45f, true}, {-3.0f, false}};
    for (const auto& c : cases) {
        // Body and collider are both given the new pose; they coincide because the collider sits
        // at the body's origin.
        world_.TeleportBody(body, At({c.x, 0, 0}));
        world_.SetColliderPose(probe, At({c.x, 0, 0}));
        const auto pairs = Overlaps();
        EXPECT_EQ(!pairs.empty(), c.overlapping) << "x = " << c.x;
        if (!pairs.empty()) {
            EXPECT_EQ(pairs[0], std::make_pair(trigger, probe));
        }
    }
}

TEST_F(BulletWorldTest, LayerMatrixKeepsLayersApart) {
    AddCollider(Box({1, 1, 1}), At({0, 0, 0}), true, 3);
    BodySettings kinematic;
    kinematic.Kinematic = true;
    kinematic.Layer = 4;
    AddBody(Sphere(0.5f), At({0, 0, 0}), kinematic);
    EXPECT_EQ(Overlaps().size(), 1u);
    // Takes effect on the next query, although nothing has moved. Switching it back with the
    // layers swapped shows that the setting has no direction.
    world_.SetLayersCollide(3, 4, false);
    EXPECT_TRUE(Overlaps().empty());
    world_.SetLayersCollide(4, 3, true);
    EXPECT_EQ(Overlaps().size(), 1u);
}

// ----- casts -----

TEST_F(BulletWorldTest, SphereCastReportsTheFirstContactOfTheSphereCentre) {
    // Worked examples: a sphere of 0.5 from the origin along +Z against a sphere of radius 1.
    const struct {
        Vector3 target;
        bool hits;
        // Distance is how far the sphere's centre travels, while the point lies on the target's
        // surface. For the target at x = 1.2 the centres must be 1.5 apart, so z = 5 - sqrt(1.5² -
        // 1.2²) = 4.1. The normal points back at the cast sphere, (-1.2, 0, -0.9) / 1.5 = (-0.8,
        // 0, -0.6), and the point is the target's centre plus that normal.
        float distance;
        Vector3 point;
        Vector3 normal;
    } cases[] = {
        {{0, 0, 5}, true, 3.5f, {0, 0, 4}, {0, 0, -1}},
        {{1.2f, 0, 5}, true, 4.1f, {0.4f, 0, 4.4f}, {-0.8f, 0, -0.6f}},
        {{0, 0, 0.8f}, false, 0, {}, {}},  // overlapping at the start
        {{1.6f, 0, 5}, false, 0, {}, {}},  // passes beside it
    };
    for (const auto& c : cases) {
        // Each case gets its own world, so targets of earlier cases can't be hit.
        BulletWorld world;
        ColliderSettings s;
        s.Shape = Sphere(1);
        SimCollider* target = world.AddCollider(s, At(c.target));
        CastHit hit;
        const bool hits = world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, {}, hit);
        ASSERT_EQ(hits, c.hits) << c.target.x << " " << c.target.z;
        if (!hits)
            continue;
        EXPECT_EQ(hit.Collider, target);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.Point, c.point), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.Normal, c.normal), 0, 1e-3f);
    }
}

TEST_F(BulletWorldTest, ThinSphereCastFindsTheHeadOnTheMaskedLayer) {
    constexpr int kHead = 8;
    constexpr int kBody = 10;
    // The body's capsule stands in front of the head sphere along the cast.
    SimCollider* bodyCapsule = AddCollider(Capsule(0.3f, 1.8f, 1), At({0, 1, 5}), false, kBody);
    SimCollider* head = AddCollider(Sphere(0.15f), At({0, 1, 5.2f}), false, kHead);
    CastHit hit;
    QueryFilter headOnly;
    // Bit n of the mask admits layer n. Without the mask the capsule, whose front is at z = 4.7,
    // would hide the head, whose front is at 5.05.
    headOnly.LayerMask = 1u << kHead;
    ASSERT_TRUE(world_.SphereCast({0, 1, 0}, 0.025f, {0, 0, 1}, 10, headOnly, hit));
    EXPECT_EQ(hit.Collider, head);
    EXPECT_NEAR(hit.Distance, 5.2f - 0.15f - 0.025f, 1e-4f);

    QueryFilter both;
    both.LayerMask = (1u << kHead) | (1u << kBody);
    ASSERT_TRUE(world_.SphereCast({0, 1, 0}, 0.025f, {0, 0, 1}, 10, both, hit));
    EXPECT_EQ(hit.Collider, bodyCapsule);
    EXPECT_NEAR(hit.Distance, 5 - 0.3f - 0.025f, 1e-4f);

    // Out of reach, sideways, or pointing away: nothing.
    EXPECT_FALSE(world_.SphereCast({0, 1, 0}, 0.025f, {0, 0, 1}, 4.5f, headOnly, hit));
    // The offset of 0.3 is more than the two radii together, 0.15 + 0.025 = 0.175.
    EXPECT_FALSE(world_.SphereCast({0.3f, 1, 0}, 0.025f, {0, 0, 1}, 10, headOnly, hit));
    EXPECT_FALSE(world_.SphereCast({0, 1, 0}, 0.025f, {0, 0, -1}, 10, both, hit));
    // A zero direction is accepted and reported as a miss.
    EXPECT_FALSE(world_.SphereCast({0, 1, 0}, 0.025f, {0, 0, 0}, 10, both, hit));
}

TEST_F(BulletWorldTest, CastsHitTriggersUnlessTheyAreExcluded) {
    SimCollider* trigger = AddCollider(Box({1, 1, 0.1f}), At({0, 0, 3}), true);
    SimCollider* wall = AddCollider(Box({1, 1, 0.1f}), At({0, 0, 6}));
    CastHit hit;
    // An empty filter lets triggers be hit; leaving them out has to be asked for.
    ASSERT_TRUE(world_.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, {}, hit));
    EXPECT_EQ(hit.Collider, trigger);
    QueryFilter solidOnly;
    solidOnly.HitTriggers = false;
    ASSERT_TRUE(world_.SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, solidOnly, hit));
    EXPECT_EQ(hit.Collider, wall);
    EXPECT_NEAR(hit.Distance, 6 - 0.1f - 0.2f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.Normal, Vector3(0, 0, -1)), 0, 1e-4f);
}

TEST_F(BulletWorldTest, RaycastSkipsWhatContainsTheOriginAndReportsTheFace) {
    const Quaternion yaw = glm::angleAxis(glm::radians(30.0f), Vector3(0, 1, 0));
    SimCollider* around = AddCollider(Box({1, 1, 1}), At({0, 0, 0}));
    SimCollider* ahead = AddCollider(Box({0.5f, 0.5f, 0.5f}), At({0, 0, 5}, yaw));
    (void)around;
    CastHit hit;
    // The direction has length 2, yet the distance expected below is in world units, so the length
    // of the direction must not scale the result. An infinite reach is allowed.
    ASSERT_TRUE(world_.Raycast({0, 0, 0}, {0, 0, 2}, Mathf::Infinity, {}, hit));
    EXPECT_EQ(hit.Collider, ahead);
    // The ray meets the rotated front face where z = 5 - 0.5 / cos 30°.
    const float expected = 5 - 0.5f / std::cos(glm::radians(30.0f));
    EXPECT_NEAR(hit.Distance, expected, 1e-4f);
    // The box's own -Z face turned by the yaw. The ray meets it 0.5 * tan 30° = 0.29 from the
    // middle of the face, well within its half width of 0.5.
    const Vector3 faceNormal = yaw * Vector3(0, 0, -1);
    EXPECT_NEAR(glm::distance(hit.Normal, faceNormal), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.Point, Vector3(0, 0, expected)), 0, 1e-4f);
}

// ----- overlap sphere -----

TEST_F(BulletWorldTest, OverlapSphereMeasuresExactly) {
    const Quaternion tilt = glm::angleAxis(glm::radians(45.0f), glm::normalize(Vector3(1, 1, 0)));
    struct Case {
        const char* what;
        ShapeDims shape;
        Pose pose;
        bool inside;
    };
    // Each shape's nearest point to the origin is 4.98 (inside radius 5) or 5.02 (outside).
    const Vector3 diagonal = glm::normalize(Vector3(1, 1, 1));
    // In the corner cases the half size is added to the centre, which puts the corner nearest the
    // origin exactly on the diagonal. At 5.02 its coordinates are only about 2.9 each, so a test
    // against the sphere's bounding box would wrongly accept it. The last box has its nearest face
    // 7 away and is found only because it contains the whole query sphere.
    const Case cases[] = {
        {"box face", Box({0.5f, 0.5f, 0.5f}), At({5.48f, 0, 0}), true},
        {"box face beyond", Box({0.5f, 0.5f, 0.5f}), At({5.52f, 0, 0}), false},
        {"box corner", Box({0.5f, 0.5f, 0.5f}), At(diagonal * 4.98f + Vector3(0.5f)), true},
        {"box corner beyond", Box({0.5f, 0.5f, 0.5f}), At(diagonal * 5.02f + Vector3(0.5f)), false},
        {"rotated box", Box({0.5f, 0.5f, 0.5f}), At(tilt * Vector3(0, 0, 5.48f), tilt), true},
        {"rotated box beyond", Box({0.5f, 0.5f, 0.5f}), At(tilt * Vector3(0, 0, 5.52f), tilt),
         false},
        {"sphere", Sphere(1), At({0, 5.98f, 0}), true},
        {"sphere beyond", Sphere(1), At({0, 6.02f, 0}), false},
        {"capsule side", Capsule(0.5f, 3, 1), At({0, 0, -5.48f}), true},
        {"capsule side beyond", Capsule(0.5f, 3, 1), At({0, 0, -5.52f}), false},
        {"capsule cap", Capsule(0.5f, 3, 0), At({-6.48f, 0, 0}), true},
        {"capsule cap beyond", Capsule(0.5f, 3, 0), At({-6.52f, 0, 0}), false},
        {"box around the centre", Box({10, 10, 10}), At({1, 2, 3}), true},
    };
    for (const Case& c : cases) {
        BulletWorld world;
        ColliderSettings s;
        s.Shape = c.shape;
        world.AddCollider(s, c.pose);
        std::vector<SimCollider*> found;
        world.OverlapSphere({0, 0, 0}, 5, {}, found);
        EXPECT_EQ(found.size(), c.inside ? 1u : 0u) << c.what;
    }
}

TEST_F(BulletWorldTest, OverlapSphereFiltersAndOrdersById) {
    SimCollider* a = AddCollider(Sphere(1), At({1, 0, 0}), false, 2);
    SimCollider* b = AddCollider(Sphere(1), At({-1, 0, 0}), true, 3);
    SimCollider* c = AddCollider(Sphere(1), At({0, 1, 0}), false, 3);
    std::vector<SimCollider*> found;
    world_.OverlapSphere({0, 0, 0}, 1, {}, found);
    EXPECT_EQ(found, (std::vector<SimCollider*>{a, b, c}));
    QueryFilter layer3;
    layer3.LayerMask = 1u << 3;
    // The list is replaced, not added to: the same vector is passed again, and collider a must be
    // gone from it.
    world_.OverlapSphere({0, 0, 0}, 1, layer3, found);
    EXPECT_EQ(found, (std::vector<SimCollider*>{b, c}));
    // Removes b, the one trigger on layer 3.
    layer3.HitTriggers = false;
    world_.OverlapSphere({0, 0, 0}, 1, layer3, found);
    EXPECT_EQ(found, (std::vector<SimCollider*>{c}));
}

// ----- dynamics -----

TEST_F(BulletWorldTest, PushesChangeVelocityInTheNextStep) {
    const float dt = 0.02f;
    // With mass 2 and dt 0.02, an impulse of 10 gives 10 / 2 = 5 and a force of 100 gives 100 / 2
    // * 0.02 = 1. Velocity change and acceleration ignore the mass, so an acceleration of 100
    // gives 2. Gravity takes off 0.1962 in the same step.
    const struct {
        ForceKind kind;
        Vector3 push;
        Vector3 velocity;  // after one step with gravity
    } cases[] = {
        {ForceKind::Impulse, {0, 10, 0}, {0, 5 - 9.81f * dt, 0}},
        {ForceKind::VelocityChange, {3, 0, 0}, {3, -9.81f * dt, 0}},
        {ForceKind::Force, {0, 0, 100}, {0, -9.81f * dt, 100 / 2.0f * dt}},
        {ForceKind::Acceleration, {0, 0, 100}, {0, -9.81f * dt, 100 * dt}},
    };
    for (const auto& c : cases) {
        BulletWorld world;
        BodySettings settings;
        settings.Mass = 2;
        SimBody* body = world.AddBody(settings, At({0, 0, 0}));
        ColliderSettings s;
        s.Shape = Sphere(0.5f);
        world.AttachCollider(world.AddCollider(s, At({0, 0, 0})), body, Pose{});
        // Pending returns a reference, so what is added here waits on the body until the next Step
        // uses it.
        PendingPush& push = world.Pending(body);
        if (c.kind == ForceKind::Impulse)
            push.Impulse += c.push;
        if (c.kind == ForceKind::VelocityChange)
            push.VelocityChange += c.push;
        if (c.kind == ForceKind::Force)
            push.Force += c.push;
        if (c.kind == ForceKind::Acceleration)
            push.Acceleration += c.push;
        EXPECT_EQ(world.LinearVelocity(body), Vector3(0, 0, 0));
        world.Step(dt);
        EXPECT_NEAR(glm::distance(world.LinearVelocity(body), c.velocity), 0, 1e-5f);
        // The position moves by the new velocity, not the old one: 4.8038 * 0.02 = 0.0961 upwards
        // for the impulse case.
        EXPECT_NEAR(glm::distance(world.BodyPose(body).Position, c.velocity * dt), 0, 1e-6f);
        world.Step(dt);  // the push is spent
        EXPECT_NEAR(world.LinearVelocity(body).y, c.velocity.y - 9.81f * dt, 1e-5f);
    }
}

TEST_F(BulletWorldTest, KinematicBodiesStayUntilSwitchedToSimulated) {
    BodySettings settings;
    settings.Kinematic = true;
    settings.Mass = 3;
    SimBody* body = AddBody(Box({0.5f, 0.5f, 0.5f}), At({0, 10, 0}), settings);
    world_.Pending(body).Impulse += Vector3(0, 100, 0);  // ignored while kinematic
    for (int i = 0; i < 50; ++i)
        world_.Step(0.02f);
    EXPECT_EQ(world_.BodyPose(body).Position, Vector3(0, 10, 0));

    settings.Kinematic = false;
    world_.ChangeBody(body, settings);
    world_.Pending(body).Impulse += Vector3(6, 0, 0);
    world_.Step(0.02f);
    // The impulse of 6 on mass 3 gives 2.
    EXPECT_NEAR(world_.LinearVelocity(body).x, 2, 1e-5f);
    for (int i = 0; i < 49; ++i)
        world_.Step(0.02f);
    const Pose pose = world_.BodyPose(body);
    // The fall also shows that the impulse of 100 given while kinematic was dropped: kept until
    // the switch, it would have thrown the body up at about 33 per second.
    EXPECT_LT(pose.Position.y, 10 - 0.5f * 9.81f * 0.9f);  // about one second of free fall
    EXPECT_NEAR(pose.Position.x, 2.0f, 0.05f);

    settings.Kinematic = true;
    world_.ChangeBody(body, settings);
    // Becoming kinematic again clears the velocity at once, and the next step must leave the body
    // where it stopped.
    EXPECT_EQ(world_.LinearVelocity(body), Vector3(0, 0, 0));
    world_.Step(0.02f);
    EXPECT_EQ(world_.BodyPose(body).Position, pose.Position);
}

TEST_F(BulletWorldTest, KinematicBodyPushesADynamicOne) {
    BodySettings kinematic;
    kinematic.Kinematic = true;
    SimBody* pusher = AddBody(Box({0.5f, 0.5f, 0.5f}), At({0, 0, 0}), kinematic);
    BodySettings loose;
    loose.UseGravity = false;
    SimBody* ball = AddBody(Sphere(0.5f), At({1.5f, 0, 0}), loose);
    for (int i = 1; i <= 50; ++i) {
        // The target pose is set before each Step, and moving 0.05 in 0.02 seconds makes the
        // pusher travel at 2.5 per second.
        world_.MoveKinematicBody(pusher, At({0.05f * i, 0, 0}));
        world_.Step(0.02f);
    }
    EXPECT_NEAR(world_.BodyPose(pusher).Position.x, 2.5f, 1e-5f);
    // The pusher's front face ends at 2.5 + 0.5 = 3.0, so the ball's centre may be at most 0.05
    // behind it.
    EXPECT_GT(world_.BodyPose(ball).Position.x, 3.0f - 0.05f);
}

TEST_F(BulletWorldTest, DynamicBodiesRestOnStaticColliders) {
    // The top of the floor is at y = 0, so a box of half height 0.5 comes to rest with its centre
    // at 0.5. The 200 steps make 4 seconds, while the drop of 2.5 takes about 0.7.
    AddCollider(Box({10, 0.5f, 10}), At({0, -0.5f, 0}));
    SimBody* box = AddBody(Box({0.5f, 0.5f, 0.5f}), At({0, 3, 0}));
    for (int i = 0; i < 200; ++i)
        world_.Step(0.02f);
    EXPECT_NEAR(world_.BodyPose(box).Position.y, 0.5f, 0.05f);
}

TEST_F(BulletWorldTest, JointedChainFallsTogether) {
    // Three boxes in a vertical chain, joined at the faces that touch.
    BodySettings kinematic;
    kinematic.Kinematic = true;
    SimBody* links[3];
    for (int i = 0; i < 3; ++i) {
        // The links are 0.8 tall with centres at 5, 4.2 and 3.4, so their faces meet at 4.6 and
        // 3.8. The anchors below use these heights, which shows that joints are set up in world
        // coordinates.
        links[i] = AddBody(Box({0.2f, 0.4f, 0.2f}), At({0, 5 - 0.8f * i, 0}), kinematic);
    }
    JointSettings cone;
    cone.Axis = {0, -1, 0};
    cone.SwingAxis = {1, 0, 0};
    cone.Anchor = {0, 4.6f, 0};
    SimJoint* upper = world_.AddJoint(cone, links[1], links[0]);
    JointSettings hinge;
    hinge.Kind = JointKind::Hinge;
    hinge.Axis = {1, 0, 0};
    hinge.UseLimits = true;
    hinge.MinDegrees = -60;
    hinge.MaxDegrees = 60;
    hinge.Anchor = {0, 3.8f, 0};
    SimJoint* lower = world_.AddJoint(hinge, links[2], links[1]);
    ASSERT_TRUE(world_.IsConnected(upper));
    ASSERT_TRUE(world_.IsConnected(lower));

    // While the links are kinematic, neither gravity nor the joints may move them, hence the exact
    // comparison.
    for (int i = 0; i < 25; ++i)
        world_.Step(0.02f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world_.BodyPose(links[i]).Position, Vector3(0, 5 - 0.8f * i, 0));
    }

    BodySettings simulated;
    for (SimBody* link : links)
        world_.ChangeBody(link, simulated);
    // Only the middle link is pushed, so the turn of the top link checked below has to reach it
    // through the joint.
    world_.Pending(links[1]).Impulse += Vector3(2, 1, 0.5f);
    const Quaternion start = world_.BodyPose(links[0]).Rotation;
    for (int i = 0; i < 60; ++i) {
        world_.Step(0.02f);
        for (SimJoint* joint : {upper, lower}) {
            // The two points are the joint's pivot as carried by each of its bodies, and their
            // distance is how far the joint has come apart. It is checked after each step, so a
            // brief stretch fails too.
            const auto [onA, onB] = world_.JointPivots(joint);
            ASSERT_LT(glm::distance(onA, onB), 0.05f) << "step " << i;
        }
    }
    EXPECT_LT(world_.BodyPose(links[0]).Position.y, 4.0f);
    EXPECT_GT(glm::degrees(glm::angle(glm::inverse(start) * world_.BodyPose(links[0]).Rotation)),
              5);

    // The middle link is part of both joints, so removing it disconnects both. The joint pointers
    // can still be asked afterwards.
    world_.RemoveBody(links[1]);
    EXPECT_FALSE(world_.IsConnected(upper));
    EXPECT_FALSE(world_.IsConnected(lower));
}

}  // namespace
