// People: the model shown per character type, the set-up when first enabled, the kinematic pose
// and the limp ragdoll, and the push of a sting or a blast.

#include <string>
#include <vector>

#include "actors_fixture.h"
#include "game/level/Patrol.h"
#include "platform/graphics.h"

namespace {

using Types = Target::Types;
using Animations = Target::Animations;

// Takes people through their life in a level: spawned, set up on the first frame, held in pose,
// let go as a ragdoll, and stung. Set-up waits for that first frame, so the tests call Frames(1)
// before they look at the bodies or sting anyone. Snapshots from BodyPositions are compared body
// by body, while the sting tests work with momentum and velocity after a single 0.02 s step, where
// gravity's share is small and known. Tests that loop over cases destroy their objects and run one
// more frame before the next round.
constexpr float Gravity = -9.81f;

// Compares axis by axis, so the tolerance bounds each component and not the distance: with 0.1, a
// point off by 0.1 on all three axes passes although it is about 0.17 away. The checks are
// non-fatal, so one call can report several axes.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Copies the positions in RigidBodies order, so index i means the same body in two snapshots of
// one person. The references are followed unchecked, so the bodies must still exist.
std::vector<Vector3> BodyPositions(const Target& person) {
    std::vector<Vector3> positions;
    for (const Ref<Rigidbody>& body : person.RigidBodies) {
        positions.push_back(body->GetTransform().Position());
    }
    return positions;
}

class TargetTest : public ActorsTest {};

TEST_F(TargetTest, ShowsTheModelChildOfItsTypeAndLeavesTheSkeletonAlone) {
    for (const Types type : {Types::Biker, Types::HotDog, Types::Dracula}) {
        const int shown = static_cast<int>(type);
        SCOPED_TRACE(std::string(Target::NameOf(type)));
        Target* person = SpawnPerson({0, 0, 0}, type);
        ASSERT_NE(person, nullptr);
        Frames(1);
        Transform& root = person->GetTransform();
        // Models come first, at the index equal to their enum value, and the skeleton follows at
        // index TypeCount. The lookups below rely on this layout, hence the fatal check.
        ASSERT_EQ(root.ChildCount(), Target::TypeCount + 1);
        for (int i = 0; i < Target::TypeCount; ++i) {
            GameObject& model = root.GetChild(i)->GetGameObject();
            EXPECT_EQ(model.Name(), Target::NameOf(static_cast<Types>(i)));
            EXPECT_EQ(model.ActiveSelf(), i == shown) << "child " << i;
        }
        GameObject& skeleton = root.GetChild(Target::TypeCount)->GetGameObject();
        EXPECT_TRUE(skeleton.ActiveSelf());

        // Choosing again with the skeleton switched off does not switch it back on.
        skeleton.SetActive(false);
        // Cop is none of the spawned types, so in each round the second choice has to switch one
        // model off and another on.
        person->Type = Types::Cop;
        person->SelectCharacter();
        EXPECT_FALSE(skeleton.ActiveSelf());
        for (int i = 0; i < Target::TypeCount; ++i) {
            EXPECT_EQ(root.GetChild(i)->GetGameObject().ActiveSelf(),
                      i == static_cast<int>(Types::Cop))
                << "child " << i;
        }
        Destroy(person->GetGameObject());
        Frames(1);
    }
}

TEST_F(TargetTest, FirstEnableTakesControllerAndBodiesPosesAndPlaysTheIdleByName) {
    for (const Animations anim : {Animations::HappyIdle, Animations::Walking, Animations::Bite}) {
        SCOPED_TRACE(std::string(Target::NameOf(anim)));
        Target* person = SpawnPerson({0, 0, 0}, Types::Jock, anim);
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->RigidBodies.empty());  // nothing happens before the first start pass
        Frames(1);

        ASSERT_TRUE(person->Animator);
        // The reference must be the person's own component, not an animator found on a model
        // child.
        EXPECT_EQ(person->Animator.Get(), person->GetComponent<Animator>());
        EXPECT_TRUE(person->Animator->Enabled());
        EXPECT_EQ(person->Animator->CurrentState(), Target::NameOf(anim));

        std::vector<std::string> names;
        for (const Ref<Rigidbody>& body : person->RigidBodies) {
            ASSERT_TRUE(body);
            names.push_back(body->Name());
            EXPECT_TRUE(body->IsKinematic());
            EXPECT_FALSE(body->UseGravity());
        }
        // The order matters as much as the names: GetStung pushes the second body, here the spine,
        // and the head is expected at index 2.
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Hips", "Spine", "Head", "LeftLeg", "RightLeg"}));
        ASSERT_TRUE(person->Head);
        EXPECT_EQ(person->Head.Get(), &person->RigidBodies[2]->GetTransform());
        EXPECT_FALSE(person->IsDead);
        Destroy(person->GetGameObject());
        Frames(1);
    }
}

TEST_F(TargetTest, StaysPosedWhileKinematicAndFallsAsOneRagdollOnceSwitched) {
    Target* person = SpawnPerson({2, 0, 3});
    ASSERT_NE(person, nullptr);
    Frames(1);
    const std::vector<Vector3> posed = BodyPositions(*person);
    ASSERT_EQ(posed.size(), 5u);
    // Measured while posed, as the baseline for the joint check after the fall.
    const float spineToHead = Vec3::Distance(posed[1], posed[2]);

    Frames(50);  // a second: kinematic bodies ignore gravity
    const std::vector<Vector3> held = BodyPositions(*person);
    for (std::size_t i = 0; i < posed.size(); ++i) {
        ExpectNear(held[i], posed[i], 1e-4f, person->RigidBodies[i]->Name());
    }

    // The argument stands for the animated state: false switches the animator off and frees the
    // bodies to fall, true makes them kinematic again.
    person->ToggleRagdoll(false);
    EXPECT_FALSE(person->Animator->Enabled());
    for (const Ref<Rigidbody>& body : person->RigidBodies) {
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->UseGravity());
    }
    // 0.5 * 9.81 * 0.5² is about 1.23, so the limit of 1.0 below leaves some slack for the pull of
    // the joints.
    Frames(25);  // half a second of free fall: about 1.2 units
    const std::vector<Vector3> fallen = BodyPositions(*person);
    for (std::size_t i = 0; i < posed.size(); ++i) {
        EXPECT_LT(fallen[i].y, posed[i].y - 1.0f) << person->RigidBodies[i]->Name();
    }
    // The joints keep the ragdoll in one piece.
    EXPECT_NEAR(Vec3::Distance(fallen[1], fallen[2]), spineToHead, 0.05f);

    // Back to the animated pose: frozen where it is.
    person->ToggleRagdoll(true);
    EXPECT_TRUE(person->Animator->Enabled());
    // Taken straight after the switch with no frame between. A body that kept its falling speed of
    // about 4.9 would move almost 2 units in the next 20 frames.
    const std::vector<Vector3> frozen = BodyPositions(*person);
    Frames(20);
    const std::vector<Vector3> later = BodyPositions(*person);
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        ExpectNear(later[i], frozen[i], 1e-4f, person->RigidBodies[i]->Name());
    }
}

struct StingCase {
    const char* name;
    Vector3 bee;
    Vector3 person;
    float force;
    // Offset from bee to person with y dropped, times the force, plus a quarter of the force
    // upwards. The push therefore grows with distance: 2 units at force 300 give 600 along z and
    // 75 up.
    Vector3 impulse;
};

// The whole ragdoll gains the sting's impulse in its first step (joints only move momentum between
// the bodies), on top of gravity.
TEST_F(TargetTest, StingPushesAwayFromTheBeeScaledByDistanceAndUpByAQuarterOfTheForce) {
    const std::vector<StingCase> cases = {
        {"half a unit along x, same height, force 100", {0, 0, 0}, {0.5f, 0, 0}, 100, {50, 25, 0}},
        {"two units along z, force 300", {3, 0, -2}, {3, 0, 0}, 300, {0, 75, 600}},
        {"height difference ignored", {-1, 4, 1}, {0, 0, 0}, 200, {200, 50, -200}},
    };
    for (const StingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& bee = SpawnBee(c.bee);
        Target* person = SpawnPerson(c.person);
        ASSERT_NE(person, nullptr);
        Frames(1);
        // The expected impulse is worked out from this position, so a bee that drifted during the
        // set-up frame would spoil the numbers.
        ASSERT_EQ(bee.GetTransform().Position(), c.bee);

        // Only the force is passed in; the direction has to come from where the bee stands in the
        // scene.
        person->GetStung(c.force);
        EXPECT_TRUE(person->IsDead);
        Frames(1);
        // One step of gravity adds -9.81 * 0.02 per unit of mass, so a total mass of 10 would add
        // about -1.96 to y.
        const Vector3 expected = c.impulse + Vector3(0, Gravity * 0.02f * TotalMass(*person), 0);
        // The tolerance scales with the push: an impulse of (50, 25, 0) has length 55.9 and allows
        // about 0.056.
        ExpectNear(Momentum(*person), expected, 1e-3f * Vec3::Magnitude(c.impulse), "momentum");

        // Removes the bee's whole hierarchy, so that the next round has only its own bee to
        // measure from.
        Destroy(bee.GetTransform().Root().GetGameObject());
        Destroy(person->GetGameObject());
        Frames(1);
    }
}

// A person built by hand with three loose bodies of different masses shows which one is pushed.
TEST_F(TargetTest, OnlyTheSecondBodyTakesThePush) {
    SpawnBee({-1, 0, 0});
    GameObject* root = GameObject::Create("Loose");
    root->SetTag("Target");
    // Adding the animator and the bones after Target works because nothing is gathered before the
    // first frame.
    Target* person = root->AddComponent<Target>();
    root->AddComponent<Animator>();
    GameObject::Create("Model")->GetTransform().SetParent(&root->GetTransform(), false);
    GameObject* skeleton = GameObject::Create("Skeleton");
    skeleton->GetTransform().SetParent(&root->GetTransform(), false);
    // Different masses make the pushed body recognisable: the impulse (100, 25, 0) would give the
    // first body a velocity of 100 along x, the second 50 and the third 25.
    const float masses[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        GameObject* bone = GameObject::Create("Bone" + std::to_string(i));
        bone->GetTransform().SetParent(&skeleton->GetTransform(), false);
        // Heights of 10, 13 and 16 with a radius of 0.2 keep the bodies from touching, and without
        // joints no momentum passes between them.
        bone->GetTransform().SetLocalPosition({0, 10.0f + 3.0f * static_cast<float>(i), 0});
        bone->AddComponent<SphereCollider>()->SetRadius(0.2f);
        bone->AddComponent<Rigidbody>()->SetMass(masses[i]);
    }
    Frames(1);
    ASSERT_EQ(person->RigidBodies.size(), 3u);

    person->GetStung(100);  // d = (1, 0, 0): impulse (100, 25, 0)
    Frames(1);
    const float fall = Gravity * 0.02f;
    ExpectNear(person->RigidBodies[0]->Velocity(), {0, fall, 0}, 1e-4f, "first body");
    ExpectNear(person->RigidBodies[1]->Velocity(), {50, 12.5f + fall, 0}, 1e-3f, "second body");
    ExpectNear(person->RigidBodies[2]->Velocity(), {0, fall, 0}, 1e-4f, "third body");
}

TEST_F(TargetTest, StingStopsThePatrolAndThePersonStaysDead) {
    SpawnBee({0, 1, -10});
    GameObject* route = Spawn("prefabs/patrol_route.json", {0, 0, 0});
    Target* person = SpawnPerson({0, 0, 0}, Types::RoadWorker, Animations::Walking);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(person, nullptr);
    Patrol* patrol = person->GetGameObject().AddComponent<Patrol>();
    for (int i = 0; i < route->GetTransform().ChildCount(); ++i) {
        patrol->PatrolPoints.emplace_back(route->GetTransform().GetChild(i));
    }
    patrol->MoveSpeed = 2;
    Frames(30);
    const Vector3 walking = person->GetTransform().Position();
    EXPECT_GT(Vec3::Distance(walking, route->GetTransform().GetChild(0)->Position()), 0.5f);

    person->GetStung(150);
    // Checked before another frame runs, so GetStung itself must switch the patrol off.
    EXPECT_FALSE(patrol->Enabled());
    Frames(30);
    // The bee is 10 units away, so the push is 1500 along z. It acts on a ragdoll body and must
    // not carry the root along.
    ExpectNear(person->GetTransform().Position(), walking, 1e-5f, "the root stays put");
    EXPECT_TRUE(person->IsDead);
}

TEST_F(TargetTest, ABrokenRagdollIsReportedAndStingingItDoesNotCrash) {
    SpawnBee({0, 0, -3});
    GameObject* root = GameObject::Create("NoBones");
    Target* person = root->AddComponent<Target>();
    GameObject::Create("Model")->GetTransform().SetParent(&root->GetTransform(), false);
    GameObject::Create("Skeleton")->GetTransform().SetParent(&root->GetTransform(), false);
    // Set-up has neither bones nor an animator to work with here; it must log both problems and
    // carry on.
    Frames(1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "ragdoll has 0 bodies"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no animation controller"));

    person->GetStung(100);
    Frames(2);
    // The person counts as dead even though there was no body to push.
    EXPECT_TRUE(person->IsDead);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no second ragdoll body"));
}

}  // namespace
