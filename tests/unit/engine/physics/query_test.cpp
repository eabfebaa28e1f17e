// World queries on scene colliders (casts, overlap sphere), collider scaling, the layer table and
// physics components in scene and template files.

#include <gmock/gmock.h>

#include <glm/glm.hpp>

#include "physics_fixture.h"
#include "platform/log.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Keeps the order and any duplicates of the query result, so a collider reported twice fails the
// matchers instead of going unseen.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders)
        names.push_back(c->Name());
    return names;
}

class Queries : public PhysicsTest {};

TEST_F(Queries, LayerTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Head"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Target"), 10);
    // Lookup is by exact case: "head" gives -1, which must not be used as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer("head"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Head");
    EXPECT_EQ(LayerMask::LayerToName(7), "");
    EXPECT_EQ(LayerMask::GetMask("Head"), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask("Head", "Player", std::string("Target")),
              (1 << 8) | (1 << 9) | (1 << 10));
    // An unknown name adds no bit, so the mask is that of "Head" alone and the warning is the only
    // sign of the bad name.
    EXPECT_EQ(LayerMask::GetMask("Head", "Nowhere"), 1 << 8);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Nowhere"));
}

TEST_F(Queries, WorkedSphereCastOnAScaledSphere) {
    GameObject& target = Make("Target", {1.2f, 0, 5});
    target.GetTransform().SetLocalScale({2, -2, 0.5f});  // radius 0.5 times the largest |scale|
    AddSphere(target, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetGameObject(), &target);
    EXPECT_EQ(hit.GetTransform(), &target.GetTransform());
    EXPECT_EQ(hit.GetRigidbody(), nullptr);
    // The target's radius is 0.5 x 2 = 1, so the spheres touch when their centres are 1.5 apart.
    // The target lies 1.2 off the cast's line, which leaves sqrt(1.5^2 - 1.2^2) = 0.9 along it: 5
    // - 0.9 = 4.1. Distance is the travel of the cast sphere's centre, not the gap to the hit
    // point.
    EXPECT_NEAR(hit.Distance, 4.1f, 1e-4f);
    // From the target's centre to the cast sphere's centre is (-1.2, 0, -0.9); divided by 1.5 it
    // is the normal, and one target radius along that from (1.2, 0, 5) is the point.
    ExpectNear(hit.Point, {0.4f, 0, 4.4f}, 1e-4f);
    ExpectNear(hit.Normal, {-0.8f, 0, -0.6f}, 1e-4f);

    target.GetTransform().SetPosition({0, 0, 0.8f});  // overlapping at the start: skipped
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
}

TEST_F(Queries, HeadshotCastFindsTheHeadOnItsLayerOnly) {
    const int head = LayerMask::NameToLayer("Head");
    const int body = LayerMask::NameToLayer("Target");
    GameObject& bee = Make("Bee", {0, 1.7f, 0}, nullptr, LayerMask::NameToLayer("Player"));
    AddSphere(bee, 0.3f, true);
    AddBody(bee, true);
    GameObject& person = Make("Person", {0, 0, 6}, nullptr, body);
    CapsuleCollider& trunk = Add<CapsuleCollider>(person);
    trunk.SetCenter({0, 1, 0});
    trunk.SetRadius(0.35f);
    trunk.SetHeight(1.6f);
    GameObject& bone = Make("Head", {0, 0, 0}, &person, head);
    // Replaces the world position given to Make: under the person at z = 6 the head's centre lands
    // at (0, 1.7, 6.1), level with the bee.
    bone.GetTransform().SetLocalPosition({0, 1.7f, 0.1f});
    AddSphere(bone, 0.15f);
    AddBody(bone, true);

    const Vector3 from = bee.GetTransform().Position();
    const Vector3 forward = bee.GetTransform().Forward();
    RaycastHit hit;
    // The mask is what lets the cast through: the trunk's rounded top reaches y = 1.8 and at this
    // height would stop the cast at about 5.72, before the head at 5.925.
    ASSERT_TRUE(Physics::SphereCast(from, 0.025f, forward, hit, 10, LayerMask::GetMask("Head")));
    EXPECT_EQ(hit.GetGameObject()->Name(), "Head");
    EXPECT_EQ(hit.GetTransform(), &bone.GetTransform());
    EXPECT_EQ(hit.GetRigidbody(), bone.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.Distance, 6.1f - 0.15f - 0.025f, 1e-4f);

    // Everything but the bee's own layer: the trunk's capsule reaches the cast first.
    const int notPlayer = ~LayerMask::GetMask("Player");
    // This is 0.3 below the head's centre, more than 0.15 + 0.025, so the cast misses the head and
    // meets the trunk's straight part.
    bee.GetTransform().SetPosition({0, 1.4f, 0});  // seen by the query without a step
    ASSERT_TRUE(
        Physics::SphereCast(bee.GetTransform().Position(), 0.025f, forward, hit, 10, notPlayer));
    EXPECT_EQ(hit.GetCollider(), &trunk);

    // Aimed at the trunk with the head mask: nothing. The same aim too short: nothing.
    EXPECT_FALSE(
        Physics::SphereCast({0, 1, 0}, 0.025f, forward, hit, 10, LayerMask::GetMask("Head")));
    // The head needs 5.925 of travel, so a limit of 5.8 ends 0.125 short.
    EXPECT_FALSE(Physics::SphereCast(from, 0.025f, forward, hit, 5.8f, LayerMask::GetMask("Head")));
}

TEST_F(Queries, RaycastHitsTriggersUnlessAskedNotTo) {
    GameObject& zone = Make("Zone", {0, 0, 3});
    AddBox(zone, {4, 4, 0.2f}, true);
    GameObject& wall = Make("Wall", {0, 0, 6});
    AddBox(wall, {4, 4, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetGameObject(), &zone);
    EXPECT_NEAR(hit.Distance, 2.9f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetGameObject(), &wall);
    ExpectNear(hit.Normal, {0, 0, -1}, 1e-4f);
    // Changes what calls that name no interaction do: the ray that stopped at the zone now passes
    // it and reaches the wall.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetGameObject(), &wall);
    // The wall's near face is at 6 - 0.1 = 5.9, past the limit, and the zone no longer counts.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.8f));
    // The ray starts at the wall's centre; a collider that holds the origin gives no hit, as with
    // a sphere cast that begins in overlap.
    EXPECT_FALSE(Physics::Raycast({0, 0, 6}, {0, 0, 1}, hit));  // from inside the wall
}

// The boxes and the capsule end 0.02 inside or outside the radius of 5, so an answer from rough
// bounds or object centres would fail.
TEST_F(Queries, OverlapSphereTakesEveryColliderReachingWithinTheRadius) {
    // Around a barrel at the origin, people whose colliders' nearest points are 4.98 or 5.02 away.
    const Quaternion turned = Quat::Euler(0, 30, 0);
    struct Person {
        const char* name;
        Vector3 position;
        Quaternion rotation;
        float nearest;  // distance from the barrel to the collider's nearest point
    };
    // The turned rows rotate the position along with the box, so a face still looks straight at
    // the barrel and the distances stay 5.48 - 0.5 and 5.52 - 0.5. World-aligned bounds of
    // FarTurned would come within about 4.6 and wrongly match.
    const Person people[] = {
        {"NearFace", {0, 0, 5.48f}, Quat::Identity, 4.98f},
        {"FarFace", {0, 0, -5.52f}, Quat::Identity, 5.02f},
        {"NearTurned", Quat::Rotate(turned, {0, 0, 5.48f}), turned, 4.98f},
        {"FarTurned", Quat::Rotate(turned, {0, 0, -5.52f}), turned, 5.02f},
    };
    for (const Person& p : people) {
        GameObject& object = Make(p.name, p.position);
        object.GetTransform().SetRotation(p.rotation);
        object.GetTransform().SetLocalScale({2, 2, 2});
        AddBox(object, {0.5f, 0.5f, 0.5f});  // one unit across after scaling
    }
    // A box whose centre offset carries it into range: nearest corner at 4.98 along a diagonal.
    GameObject& corner = Make("NearCorner", {0, 0, 0});
    BoxCollider& offset = AddBox(corner, {1, 1, 1});
    // The corner nearest the origin is the centre plus (0.5, -0.5, 0.5), which cancels the added
    // offset and leaves 4.98 along the diagonal. The centre itself is about 5.85 away, out of
    // range.
    offset.SetCenter(glm::normalize(Vector3(-1, 1, -1)) * 4.98f + Vector3(-0.5f, 0.5f, -0.5f));
    GameObject& capsule = Make("NearCapsule", {0, -5.98f, 0});
    CapsuleCollider& c = Add<CapsuleCollider>(capsule);
    c.SetDirection(CapsuleCollider::Axis::X);  // lying: its side is 0.5 + 0.5 below its axis
    c.SetRadius(0.5f);
    c.SetHeight(3);
    // Y lies across the capsule's axis, so this scale doubles the radius to 1 and puts the side
    // facing the barrel at -5.98 + 1 = -4.98. Unscaled, that side would be 5.48 away and out of
    // range.
    capsule.GetTransform().SetLocalScale({1, 2, 1});
    GameObject& ghost = Make("TriggerNear", {4, 0, 0});
    AddSphere(ghost, 0.5f, true);

    EXPECT_THAT(
        Names(Physics::OverlapSphere({0, 0, 0}, 5)),
        UnorderedElementsAre("NearFace", "NearTurned", "NearCorner", "NearCapsule", "TriggerNear"));
    EXPECT_THAT(Names(Physics::OverlapSphere({0, 0, 0}, 5, Physics::AllLayers,
                                             QueryTriggerInteraction::Ignore)),
                UnorderedElementsAre("NearFace", "NearTurned", "NearCorner", "NearCapsule"));

    // Disabled colliders and inactive objects are not there; moved ones are seen at once.
    offset.SetEnabled(false);
    capsule.SetActive(false);
    // The near face goes from 5.02 to 5.4 - 0.5 = 4.9 away. No Steps call comes between, so the
    // query itself must take up the change.
    GameObject::Find("FarFace")->GetTransform().SetPosition({0, 0, -5.4f});
    EXPECT_THAT(Names(Physics::OverlapSphere({0, 0, 0}, 5)),
                UnorderedElementsAre("NearFace", "NearTurned", "TriggerNear", "FarFace"));
    // Layer masks.
    ghost.SetLayer(3);
    EXPECT_THAT(Names(Physics::OverlapSphere({0, 0, 0}, 5, 1 << 3)), ElementsAre("TriggerNear"));
}

TEST_F(Queries, CollidersScaleWithTheirObjects) {
    // Negative scales count by their size: "box z" reaches 0.5 x |-4| = 2, and the sphere takes
    // the largest of the three, 0.5 x |-3| = 1.5.
    const struct {
        const char* what;
        Vector3 scale;
        Vector3 probe;    // a point far away along one axis
        Vector3 nearest;  // the collider's point nearest to it
    } cases[] = {
        {"box x", {2, 3, -4}, {10, 0, 0}, {1, 0, 0}},
        {"box z", {2, 3, -4}, {0, 0, -10}, {0, 0, -2}},
        {"sphere", {0.5f, -3, 1}, {0, 10, 0}, {0, 1.5f, 0}},
        {"capsule axis", {3, 2, 1}, {0, 10, 0}, {0, 2, 0}},     // height 2 x 2 / 2
        {"capsule side", {3, 2, 1}, {10, 0, 0}, {1.5f, 0, 0}},  // radius 0.5 x max(3, 1)
    };
    for (const auto& c : cases) {
        GameObject& object = Make(c.what, {0, 0, 0});
        object.GetTransform().SetLocalScale(c.scale);
        Collider* collider = nullptr;
        const std::string what = c.what;
        if (what.rfind("box", 0) == 0)
            collider = &AddBox(object, {1, 1, 1});
        if (what == "sphere")
            collider = &AddSphere(object, 0.5f);
        if (what.rfind("capsule", 0) == 0) {
            auto& capsule = Add<CapsuleCollider>(object);
            capsule.SetRadius(0.5f);
            capsule.SetHeight(2);
            collider = &capsule;
        }
        ExpectNear(collider->ClosestPoint(c.probe), c.nearest, 1e-5f);
        // Two queries bracket the surface: for "box x" the nearest point is 9 away, so a radius of
        // 9.001 must find the collider and 8.999 must not. This holds OverlapSphere to the same
        // shape as ClosestPoint.
        const std::vector<Collider*> found =
            Physics::OverlapSphere(c.probe, glm::distance(c.probe, c.nearest) + 1e-3f);
        EXPECT_THAT(found, ElementsAre(collider)) << c.what;
        EXPECT_THAT(Physics::OverlapSphere(c.probe, glm::distance(c.probe, c.nearest) - 1e-3f),
                    IsEmpty())
            << c.what;
        // The cases share the origin, so a collider left active could turn up in the next case's
        // query.
        object.SetActive(false);
    }
}

class SceneData : public PhysicsTest {};

TEST_F(SceneData, PhysicsComponentsComeFromSceneAndTemplateFiles) {
    // The joints name their body by a path that starts at the template's root name, Person, while
    // the scene renames the copies First and Second. The reference must still resolve inside its
    // own copy.
    WriteAsset("prefabs/person.json", R"({
      "root": {"name": "Person", "layer": 10, "components": [
          {"type": "CapsuleCollider", "Center": [0, 1, 0], "Radius": 0.3, "Height": 1.8,
           "Direction": "Y", "IsTrigger": true}],
        "children": [
          {"name": "Hips", "position": [0, 1, 0], "components": [
              {"type": "Rigidbody", "Mass": 3, "IsKinematic": true, "UseGravity": false,
               "Drag": 0.5, "AngularDrag": 0.1},
              {"type": "BoxCollider", "Size": [0.4, 0.3, 0.2], "Center": [0, 0.05, 0]}],
           "children": [
            {"name": "Spine", "position": [0, 0.5, 0], "components": [
                {"type": "Rigidbody", "Mass": 3, "IsKinematic": true},
                {"type": "SphereCollider", "Radius": 0.2},
                {"type": "CharacterJoint", "ConnectedBody": "@Person/Hips#Rigidbody",
                 "Anchor": [0, -0.25, 0], "Axis": [0, 1, 0], "SwingAxis": [1, 0, 0],
                 "LowTwistLimit": -10, "HighTwistLimit": 30, "Swing1Limit": 25,
                 "Swing2Limit": 15}]},
            {"name": "Knee", "position": [0, -0.5, 0], "components": [
                {"type": "Rigidbody", "IsKinematic": true},
                {"type": "BoxCollider"},
                {"type": "HingeJoint", "ConnectedBody": "@Person/Hips#Rigidbody",
                 "Axis": [1, 0, 0], "UseLimits": true, "MinLimit": -90, "MaxLimit": 0}]}]}]}
    })");
    WriteAsset("scenes/Level.json", R"({
      "objects": [
        {"prefab": "prefabs/person.json", "name": "First", "position": [0, 0, 5]},
        {"prefab": "prefabs/person.json", "name": "Second", "position": [3, 0, 5]}
      ]
    })");
    SceneManager::LoadScene("Level");
    // Counting across the load works because the clock object is persistent; counter_ would
    // otherwise point into the old scene.
    Steps(2);
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(Log::Entries().empty()) << Log::Entries().front().Text;

    for (const char* name : {"First", "Second"}) {
        GameObject* person = GameObject::Find(name);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->Layer(), 10);
        auto* trunk = person->GetComponent<CapsuleCollider>();
        ASSERT_NE(trunk, nullptr);
        EXPECT_TRUE(trunk->IsTrigger());
        EXPECT_EQ(trunk->Center(), Vector3(0, 1, 0));
        EXPECT_FLOAT_EQ(trunk->Radius(), 0.3f);
        EXPECT_FLOAT_EQ(trunk->Height(), 1.8f);
        EXPECT_EQ(trunk->Direction(), CapsuleCollider::Axis::Y);
        // The root has no Rigidbody of its own, and one further down, on Hips, does not attach to
        // the root's collider.
        EXPECT_EQ(trunk->AttachedRigidbody(), nullptr);

        // Looked up from the person, since both copies have a child named Hips and a search by
        // name alone could return the other one's.
        GameObject& hips = person->GetTransform().Find("Hips")->GetGameObject();
        auto* hipsBody = hips.GetComponent<Rigidbody>();
        EXPECT_FLOAT_EQ(hipsBody->Mass(), 3);
        EXPECT_TRUE(hipsBody->IsKinematic());
        EXPECT_FALSE(hipsBody->UseGravity());
        EXPECT_FLOAT_EQ(hipsBody->Drag(), 0.5f);
        EXPECT_FLOAT_EQ(hipsBody->AngularDrag(), 0.1f);
        EXPECT_EQ(hips.GetComponent<BoxCollider>()->Size(), Vector3(0.4f, 0.3f, 0.2f));
        EXPECT_EQ(hips.GetComponent<BoxCollider>()->AttachedRigidbody(), hipsBody);

        auto* spine = person->GetTransform().Find("Hips/Spine")->GetComponent<CharacterJoint>();
        ASSERT_NE(spine, nullptr);
        EXPECT_EQ(spine->ConnectedBody.Get(), hipsBody);  // the copy's own hips
        EXPECT_EQ(spine->Anchor, Vector3(0, -0.25f, 0));
        EXPECT_EQ(spine->SwingAxis, Vector3(1, 0, 0));
        EXPECT_FLOAT_EQ(spine->LowTwistLimit, -10);
        EXPECT_FLOAT_EQ(spine->HighTwistLimit, 30);
        EXPECT_FLOAT_EQ(spine->Swing1Limit, 25);
        EXPECT_FLOAT_EQ(spine->Swing2Limit, 15);
        EXPECT_TRUE(spine->IsConnected());
        auto* knee = person->GetTransform().Find("Hips/Knee")->GetComponent<HingeJoint>();
        ASSERT_NE(knee, nullptr);
        EXPECT_EQ(knee->ConnectedBody.Get(), hipsBody);
        EXPECT_TRUE(knee->UseLimits);
        EXPECT_FLOAT_EQ(knee->MinLimit, -90);
        EXPECT_TRUE(knee->IsConnected());
    }

    // Instantiate copies the physics fields of a live object.
    Rigidbody* original =
        GameObject::Find("First")->GetTransform().Find("Hips")->GetComponent<Rigidbody>();
    // The template says 3, so a 7 on the copy can only come from the live object.
    original->SetMass(7);
    GameObject* copy = Instantiate(GameObject::Find("First"), Vector3(-5, 0, 5), Quat::Identity);
    Rigidbody* copied = copy->GetTransform().Find("Hips")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(copied->Mass(), 7);
    EXPECT_TRUE(copied->IsKinematic());
    // The joint must point at the copy's own Hips; a reference kept as it was would tie the new
    // spine to First's body.
    EXPECT_EQ(copy->GetTransform()
                  .Find("Hips/Spine")
                  ->GetComponent<CharacterJoint>()
                  ->ConnectedBody.Get(),
              copied);
}

TEST_F(SceneData, BadPhysicsValuesAreReportedAndHarmless) {
    WriteAsset("scenes/Odd.json", R"({
      "objects": [
        {"name": "Odd", "components": [
          {"type": "Rigidbody", "Mass": "heavy"},
          {"type": "SphereCollider", "Radius": -2},
          {"type": "CapsuleCollider", "Direction": "W"}]}
      ]
    })");
    SceneManager::LoadScene("Odd");
    Steps(3);
    EXPECT_FALSE(Log::Entries().empty());
    GameObject* odd = GameObject::Find("Odd");
    ASSERT_NE(odd, nullptr);
    // The text "heavy" gives no mass, so the body has 1, and the bad value does not keep the
    // object or its other components from loading.
    EXPECT_FLOAT_EQ(odd->GetComponent<Rigidbody>()->Mass(), 1);
    // A negative radius is taken by its size (the body has been falling meanwhile).
    const Vector3 centre = odd->GetTransform().Position();
    // The centre is read after the steps because the object has moved. From a probe 5 above it,
    // the nearest surface point is |-2| = 2 above.
    ExpectNear(odd->GetComponent<SphereCollider>()->ClosestPoint(centre + Vector3(0, 5, 0)),
               centre + Vector3(0, 2, 0), 1e-5f);
    EXPECT_LT(centre.y, 0);
}

}  // namespace
