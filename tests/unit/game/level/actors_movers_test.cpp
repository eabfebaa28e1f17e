// The small behaviours of level objects: the train's passes, the patrol loop, the loop-dependent
// switch, the follower bees, the enemy turning to the bee, the billboard and the borrowed
// skeleton.

#include <cmath>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "game/level/BonesCopy.h"
#include "game/level/Enemy.h"
#include "game/level/Follower.h"
#include "game/level/LookAtCamera.h"
#include "game/level/LoopActivator.h"
#include "game/level/Patrol.h"
#include "game/level/PlayerMoveController.h"
#include "game/level/TrainMove.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/tween.h"

namespace {

constexpr float FrameSeconds = 0.02f;

// A seed whose first two draws give this travel time and pause, found by asking the generator.
std::uint32_t SeedFor(int travel, int pause) {
    for (std::uint32_t seed = 0; seed < 100000; ++seed) {
        Random::InitState(seed);
        const int drawnTravel =
            Random::Range(TrainMove::MinTravelSeconds, TrainMove::MaxTravelSeconds + 1);
        const int drawnPause =
            Random::Range(TrainMove::MinPauseSeconds, TrainMove::MaxPauseSeconds + 1);
        if (drawnTravel == travel && drawnPause == pause)
            return seed;
    }
    ADD_FAILURE() << "no seed draws travel " << travel << " and pause " << pause;
    return 0;
}

class MoversTest : public ActorsTest {};

struct TrainCase {
    int travel;
    int pause;
    bool arrivedBeforeNextPass;
    int passesRunningHalfASecondLater;
};

TEST_F(MoversTest, TrainStartsEachPassWhenThePauseEndsWhetherOrNotTheLastOneArrived) {
    const std::vector<TrainCase> cases = {
        {4, 3, false, 2},  // the next pass starts one second before the previous run ends
        {1, 6, true, 1},
        {2, 4, true, 1},
    };
    for (const TrainCase& c : cases) {
        SCOPED_TRACE("travel " + std::to_string(c.travel) + ", pause " + std::to_string(c.pause));
        GameObject* train = Spawn("prefabs/train.json", {9, 0.5f, 40});
        ASSERT_NE(train, nullptr);
        Random::InitState(SeedFor(c.travel, c.pause));
        Frames(1);  // the first pass begins
        const float begun = Time::TimeSinceStart();
        Transform& transform = train->GetTransform();
        // Put at the far end, and already one frame into its run.
        EXPECT_LT(transform.Position().z, TrainMove::StartZ);
        EXPECT_GT(transform.Position().z, 100);

        float previousZ = transform.Position().z;
        float restartedAfter = -1;
        for (int frame = 0; frame < 400 && restartedAfter < 0; ++frame) {
            Frames(1);
            const float z = transform.Position().z;
            if (z == TrainMove::StartZ) {
                restartedAfter = Time::TimeSinceStart() - begun;
                if (c.arrivedBeforeNextPass) {
                    EXPECT_NEAR(previousZ, TrainMove::EndZ, 1e-3f);
                } else {
                    EXPECT_GT(previousZ, TrainMove::EndZ + 10);  // still on its way
                }
            }
            previousZ = z;
        }
        EXPECT_NEAR(restartedAfter, static_cast<float>(c.pause), FrameSeconds * 1.5f);
        EXPECT_EQ(transform.Position().x, 9);
        EXPECT_EQ(transform.Position().y, 0.5f);

        RunUntil(begun + static_cast<float>(c.pause) + 0.5f);
        EXPECT_EQ(Tweens::KillTarget(*train), c.passesRunningHalfASecondLater);
        Destroy(train);
        Frames(1);
    }
}

TEST_F(MoversTest, TrainTravelTimesAndPausesAreWholeSecondsInTheirRanges) {
    GameObject* train = Spawn("prefabs/train.json", {0, 0, 0});
    ASSERT_NE(train, nullptr);
    Frames(1);
    float passBegun = Time::TimeSinceStart();
    bool arrived = false;
    std::vector<float> pauses;
    std::vector<float> travels;
    while (pauses.size() < 12) {
        Frames(1);
        const float z = train->GetTransform().Position().z;
        const float now = Time::TimeSinceStart();
        if (z == TrainMove::StartZ) {
            pauses.push_back(now - passBegun);
            passBegun = now;
            arrived = false;
        } else if (!arrived && std::abs(z - TrainMove::EndZ) < 1e-3f) {
            travels.push_back(now - passBegun);
            arrived = true;
        }
    }
    ASSERT_GE(travels.size(), 6u);  // most runs arrive before the next pass
    const auto wholeSecondsIn = [](float seconds, int low, int high) {
        const float whole = std::round(seconds);
        // The end of a run shows in the frame that passes its last step.
        return std::abs(seconds - whole) <= FrameSeconds * 1.5f &&
               whole >= static_cast<float>(low) && whole <= static_cast<float>(high);
    };
    for (const float pause : pauses) {
        EXPECT_TRUE(wholeSecondsIn(pause, TrainMove::MinPauseSeconds, TrainMove::MaxPauseSeconds))
            << pause;
    }
    for (const float travel : travels) {
        EXPECT_TRUE(
            wholeSecondsIn(travel, TrainMove::MinTravelSeconds, TrainMove::MaxTravelSeconds))
            << travel;
    }
}

class PatrolTest : public MoversTest {
protected:
    Patrol& MakeWalker(Vector3 start, float speed) {
        route_ = Spawn("prefabs/patrol_route.json", {0, 0, 0});
        GameObject* walker = GameObject::Create("Walker");
        walker->GetTransform().SetPosition(start);
        Patrol* patrol = walker->AddComponent<Patrol>();
        for (int i = 0; i < route_->GetTransform().ChildCount(); ++i) {
            patrol->PatrolPoints.emplace_back(route_->GetTransform().GetChild(i));
        }
        patrol->MoveSpeed = speed;
        return *patrol;
    }
    Vector3 Point(int i) const { return route_->GetTransform().GetChild(i)->Position(); }
    GameObject* route_ = nullptr;
};

TEST_F(PatrolTest, StartsOnTheFirstWaypointAndWalksTheLoopAtItsSpeed) {
    Patrol& patrol = MakeWalker({7, 0, 7}, 2);
    Transform& walker = patrol.GetTransform();
    Frames(1);
    // Placed on the first waypoint, which counts as reached at once.
    EXPECT_EQ(walker.Position(), Point(0));
    EXPECT_EQ(patrol.CurrentPoint, 1);

    std::vector<int> visited{patrol.CurrentPoint};
    Vector3 position = walker.Position();
    Vector3 forward = walker.Forward();
    const float step = patrol.MoveSpeed * FrameSeconds;
    const float turn = 2 * patrol.MoveSpeed * FrameSeconds;  // radians per frame
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        EXPECT_LE(Vec3::Distance(walker.Position(), position), step + 1e-5f);
        EXPECT_LE(Vec3::Angle(walker.Forward(), forward) * Mathf::Deg2Rad, turn + 1e-4f);
        EXPECT_NEAR(walker.Forward().y, 0, 1e-5f);
        position = walker.Position();
        forward = walker.Forward();
        if (patrol.CurrentPoint != visited.back())
            visited.push_back(patrol.CurrentPoint);
    }
    // 24 units at 2 units per second: round the 22-unit loop once and on toward the second
    // corner (each corner counts as reached 0.2 short of it).
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0, 1}));
    // Walking a straight edge it has long turned to face its way.
    EXPECT_LT(Vec3::Angle(walker.Forward(), Point(1) - walker.Position()), 1.0f);
}

TEST_F(PatrolTest, AWaypointCountsAsReachedOnceCloserThanTwoTenths) {
    Patrol& patrol = MakeWalker({0, 0, 0}, 1);
    Frames(1);
    // Walk toward the second corner, five units away: reached 0.2 short of it.
    int frames = 0;
    while (patrol.CurrentPoint == 1 && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(patrol.CurrentPoint, 2);
    const float left = Vec3::Distance(patrol.GetTransform().Position(), Point(1));
    EXPECT_LT(left, Patrol::ArrivalDistance);
    EXPECT_GT(left, Patrol::ArrivalDistance - 1 * FrameSeconds - 1e-5f);
}

TEST_F(PatrolTest, AnEmptyRouteIsReportedAndThePatrolSwitchesOff) {
    GameObject* walker = GameObject::Create("Lost");
    walker->GetTransform().SetPosition({1, 2, 3});
    Patrol* patrol = walker->AddComponent<Patrol>();
    Frames(3);
    EXPECT_FALSE(patrol->Enabled());
    EXPECT_EQ(walker->GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "at least one waypoint"));
}

struct LoopCase {
    int loops;
    int loop;
    bool ifGreater;
    bool expectedActive;  // the object starts active; Enable is false
};

TEST_F(MoversTest, LoopActivatorAppliesItsStateOnlyOnTheChosenSideOfTheLoopCount) {
    const std::vector<LoopCase> cases = {
        {2, 1, true, false},   // more loops than Loop: applies
        {2, 2, true, true},    // equal: never changes
        {2, 2, false, true},   // equal: never changes
        {2, 3, true, true},    // fewer, but only more counts
        {2, 3, false, false},  // fewer: applies
        {2, 1, false, true},   // more, but only fewer counts
        {0, 1, false, false},  // the first pass through the table
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops) + ", Loop " + std::to_string(c.loop) +
                     (c.ifGreater ? ", if greater" : ", if smaller"));
        SaveMgr::Data->Loops = c.loops;
        GameObject* object = GameObject::Create("Decoration");
        LoopActivator* activator = object->AddComponent<LoopActivator>();
        activator->Loop = c.loop;
        activator->IfGreater = c.ifGreater;
        activator->Enable = false;
        Frames(1);
        EXPECT_EQ(object->ActiveSelf(), c.expectedActive);
        Destroy(object);
    }
}

class FollowerTest : public MoversTest {
protected:
    void SetUp() override {
        MoversTest::SetUp();
        bee_ = &SpawnBee({0, 2, 0});
        GameObject* object = GameObject::Create("Follower");
        follower_ = object->AddComponent<Follower>();
        follower_->Offset = {-0.3f, 0.05f, -0.35f};
        Frames(1);
        steering_ = bee_->GetComponent<PlayerMoveController>();
        ASSERT_NE(steering_, nullptr);
    }
    Transform& Bee() { return bee_->GetTransform(); }
    // The bee flies at `speed`: its cruising speed, through the steering component's own operation.
    void FlyAt(float speed) {
        Manager().DefaultSpeed = speed;
        steering_->Cruise(1);
    }
    PlayerController* bee_ = nullptr;
    Follower* follower_ = nullptr;
    PlayerMoveController* steering_ = nullptr;
};

TEST_F(FollowerTest, KeepsTheBeesRotationAndLagsAtTheBeesSpeedWhenFarBehind) {
    ASSERT_TRUE(follower_->Target);
    EXPECT_EQ(follower_->Target.Get(), &Bee());
    FlyAt(3);
    Bee().SetRotation(Quat::Euler(0, 90, 0));
    follower_->GetTransform().SetPosition({-10, 2, 0});

    float distance = Mathf::Infinity;
    for (int frame = 0; frame < 20; ++frame) {
        const Vector3 before = follower_->GetTransform().Position();
        Frames(1);
        EXPECT_EQ(follower_->Speed, 3);
        EXPECT_TRUE(Quat::Equal(follower_->GetTransform().Rotation(), Bee().Rotation()));
        const Vector3 goal = Bee().TransformPoint(follower_->Offset);
        const Vector3 after = follower_->GetTransform().Position();
        EXPECT_NEAR(Vec3::Distance(before, after), 3 * FrameSeconds, 1e-4f);
        EXPECT_LT(Vec3::Distance(after, goal), distance);
        distance = Vec3::Distance(after, goal);
    }
}

TEST_F(FollowerTest, NeverOutrunsTheBeeAndSettlesOnItsPlaceWhenClose) {
    FlyAt(2.5f);
    // Close to its place: placed exactly on it.
    follower_->GetTransform().SetPosition(Bee().TransformPoint(follower_->Offset) +
                                          Vector3(0.01f, 0, 0));
    Frames(1);
    EXPECT_TRUE(
        Vec3::Equal(follower_->GetTransform().Position(), Bee().TransformPoint(follower_->Offset)));

    // The bee flies off at its speed; the follower keeps pace but never gains.
    for (int frame = 0; frame < 30; ++frame) {
        const Vector3 before = follower_->GetTransform().Position();
        Bee().Translate(Vec3::Forward * (steering_->Speed() * FrameSeconds));
        Frames(1);
        EXPECT_LE(Vec3::Distance(before, follower_->GetTransform().Position()),
                  2.5f * FrameSeconds + 1e-5f);
        EXPECT_TRUE(Vec3::Equal(follower_->GetTransform().Position(),
                                Bee().TransformPoint(follower_->Offset)));
    }

    // With the bee stopped the follower does not move at all, even when out of place.
    FlyAt(0);
    follower_->GetTransform().SetPosition({5, 5, 5});
    Frames(5);
    EXPECT_EQ(follower_->GetTransform().Position(), Vector3(5, 5, 5));
}

TEST_F(MoversTest, EnemyTurnsOnlyAboutTheVerticalTowardTheBeeAndNeverMoves) {
    SpawnBee({6, 4, 0});  // to the right and above
    GameObject* enemy = Spawn("prefabs/enemy.json", {0, 0, 0});
    ASSERT_NE(enemy, nullptr);
    Frames(1);
    Transform& transform = enemy->GetTransform();
    // One frame turns a tenth of the way (5 per second times 0.02 s): 9 of the 90 degrees.
    EXPECT_NEAR(transform.EulerAngles().y, 9, 0.01f);

    float yaw = transform.EulerAngles().y;
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        const Vector3 euler = transform.EulerAngles();
        EXPECT_GE(euler.y, yaw - 1e-4f);
        EXPECT_LE(euler.y, 90 + 1e-3f);
        EXPECT_NEAR(transform.Forward().y, 0, 1e-5f);
        yaw = euler.y;
    }
    EXPECT_NEAR(yaw, 90, 0.01f);
    EXPECT_EQ(transform.Position(), Vector3(0, 0, 0));
    EXPECT_TRUE(enemy->CompareTag("StaticEnemy"));
    EXPECT_TRUE(enemy->GetComponent<Animator>()->HasState("Punch"));
}

TEST_F(MoversTest, BillboardFacesTheMainCameraEveryFrame) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    cameraObject->GetTransform().SetPosition({0, 5, -10});
    Manager().MainCamera = camera;
    GameObject* sign = GameObject::Create("Sign");
    sign->GetTransform().SetPosition({2, 1, 0});
    LookAtCamera* billboard = sign->AddComponent<LookAtCamera>();
    Frames(1);
    EXPECT_EQ(billboard->Camera.Get(), &cameraObject->GetTransform());
    const auto facing = [&] {
        return Vec3::Angle(sign->GetTransform().Forward(), cameraObject->GetTransform().Position() -
                                                               sign->GetTransform().Position());
    };
    EXPECT_LT(facing(), 0.01f);
    cameraObject->GetTransform().SetPosition({-8, 2, 3});
    Frames(1);
    EXPECT_LT(facing(), 0.01f);
}

TEST_F(MoversTest, BonesCopyTakesTheCharactersSkeletonForItsOwnMesh) {
    Target* person = SpawnPerson({0, 0, 0}, Target::Types::Goblin);
    ASSERT_NE(person, nullptr);
    auto* body = person->GetTransform()
                     .GetChild(static_cast<int>(Target::Types::Goblin))
                     ->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    GameObject* hat = GameObject::Create("Hat");
    SkinnedMeshRenderer* hatMesh = hat->AddComponent<SkinnedMeshRenderer>();
    hat->AddComponent<BonesCopy>()->Target = body;
    GameObject* loose = GameObject::Create("LooseHat");
    SkinnedMeshRenderer* looseMesh = loose->AddComponent<SkinnedMeshRenderer>();
    loose->AddComponent<BonesCopy>();  // no target: keeps its own (empty) bones
    Frames(1);

    ASSERT_EQ(hatMesh->Bones().size(), body->Bones().size());
    ASSERT_FALSE(body->Bones().empty());
    for (std::size_t i = 0; i < body->Bones().size(); ++i) {
        EXPECT_EQ(hatMesh->Bones()[i].Get(), body->Bones()[i].Get());
    }
    EXPECT_EQ(hatMesh->Bones()[2].Get(), person->Head.Get());
    EXPECT_TRUE(looseMesh->Bones().empty());
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "BonesCopy"));
}

}  // namespace
