// Transforms: the worked examples, conversions, parenting and cached world state.

#include <gmock/gmock.h>

#include "core_fixture.h"

namespace {
// Compares each axis separately, so a failure shows which one is off. Angles need a wider
// tolerance than the default.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

using Transforms = CoreTest;

TEST_F(Transforms, WorkedExampleYaw90Scale2) {
    Transform& t = GameObject::Create("T")->GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 90, 0});
    t.SetLocalScale({2, 2, 2});
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), the yaw of
    // 90 turns it to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    ExpectNear(t.TransformPoint({1, 0, 0}), {1, 2, 1});
    ExpectNear(t.InverseTransformPoint({1, 2, 1}), {1, 0, 0});
    // A vector takes scale and rotation but no position. A direction takes the rotation alone and
    // so keeps its length of 1.
    ExpectNear(t.TransformVector({1, 0, 0}), {0, 0, -2});
    ExpectNear(t.TransformDirection({1, 0, 0}), {0, 0, -1});
    t.Translate({0, 0, 1}, Space::Self);  // along its forward (+X), scale ignored
    ExpectNear(t.Position(), {2, 2, 3});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {2, 2, 4});
}

TEST_F(Transforms, RotateInWorldAndSelfSpace) {
    struct Case {
        Space Where;
        Vector3 Forward;
    };
    // After the yaw of 90, forward is +X. Turning about the world's X axis leaves it there.
    // Turning 30 degrees about the object's own X axis tips it down to (cos 30, -sin 30, 0).
    for (const Case& c :
         {Case{Space::World, {1, 0, 0}}, Case{Space::Self, {0.866025f, -0.5f, 0}}}) {
        Transform& t = GameObject::Create("T")->GetTransform();
        t.SetEulerAngles({0, 90, 0});
        t.Rotate({30, 0, 0}, c.Where);
        ExpectNear(t.Forward(), c.Forward);
    }
}

TEST_F(Transforms, ChildWorldStateFollowsTheParentAfterEveryChange) {
    Transform& parent = GameObject::Create("P")->GetTransform();
    Transform& child = GameObject::Create("C")->GetTransform();
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.Position(), {0, 0, 1});
    // Read after the position was asked for, so the cached world state is up to date. A change to
    // the parent alone must give the child a different version.
    const auto version = child.WorldVersion();
    parent.SetPosition({5, 0, 0});
    EXPECT_NE(child.WorldVersion(), version);
    ExpectNear(child.Position(), {5, 0, 1});
    parent.SetEulerAngles({0, 90, 0});
    // The child's local (0, 0, 1) turns to (1, 0, 0) under the parent's yaw and is added to the
    // parent's x of 5. With scale 3 further down, the offset becomes 3 and x becomes 8.
    ExpectNear(child.Position(), {6, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    parent.SetLocalScale({3, 3, 3});
    ExpectNear(child.Position(), {8, 0, 0});
    ExpectNear(child.LossyScale(), {3, 3, 3});
    child.SetPosition({5, 0, 0});  // back onto the parent's origin
    ExpectNear(child.LocalPosition(), {0, 0, 0});
    child.SetRotation(Quat::Identity);
    // To face along the world axes under a parent turned by 90, the child needs a local yaw of
    // -90, which is reported as 270.
    ExpectNear(child.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValues) {
    Transform& parent = GameObject::Create("P")->GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& kept = GameObject::Create("Kept")->GetTransform();
    kept.SetPosition({1, 2, 3});
    // With true the world pose stays and the local values are recomputed. The parent has scale 2,
    // so the local scale has to become 0.5 for the world scale to remain 1.
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {1, 2, 3});
    ExpectNear(kept.LossyScale(), {1, 1, 1});
    ExpectNear(kept.Forward(), {0, 0, 1});

    Transform& local = GameObject::Create("Local")->GetTransform();
    local.SetPosition({1, 0, 0});
    local.SetParent(&parent, false);
    ExpectNear(local.LocalPosition(), {1, 0, 0});
    // With false the local values stay and the world pose follows: (1, 0, 0) doubled and turned is
    // (0, 0, -2), plus the parent's (10, 0, 0).
    ExpectNear(local.Position(), {10, 0, -2});

    // Without a second argument the world pose is kept, so the object does not jump when it leaves
    // its parent.
    local.SetParent(nullptr);
    ExpectNear(local.Position(), {10, 0, -2});
    EXPECT_EQ(local.Parent(), nullptr);

    // Kept is already a child of parent.
    parent.SetParent(&kept);  // a cycle: refused
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "SetParent"));
}

TEST_F(Transforms, SiblingOrderAndLookups) {
    GameObject* root = GameObject::Create("Root");
    for (const char* name : {"A", "B", "C"}) {
        GameObject::Create(name)->GetTransform().SetParent(&root->GetTransform(), false);
    }
    Transform& r = root->GetTransform();
    Transform* a = r.GetChild(0);
    // The order changes from A, B, C to B, C, A. The pointer a still refers to A, now at index 2.
    a->SetAsLastSibling();
    EXPECT_EQ(r.GetChild(0)->GetGameObject().Name(), "B");
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(r.Find("C"), r.GetChild(1));
    GameObject::Create("D")->GetTransform().SetParent(r.Find("C"), false);
    EXPECT_EQ(r.Find("C/D")->GetGameObject().Name(), "D");
    EXPECT_EQ(GameObject::Find("Root/C/D"), &r.Find("C/D")->GetGameObject());
    // An index past the last child gives null.
    EXPECT_EQ(r.GetChild(7), nullptr);
    // D itself is not switched off, but with its parent C off it is no longer active in the
    // hierarchy.
    r.Find("C")->GetGameObject().SetActive(false);
    EXPECT_EQ(GameObject::Find("D"), nullptr);  // only active objects
}

TEST_F(Transforms, LookAtRotateAroundAndForward) {
    Transform& t = GameObject::Create("T")->GetTransform();
    t.LookAt({1, 0, 1});
    ExpectNear(t.Forward(), Vec3::Normalize({1, 0, 1}));
    const Quaternion before = t.Rotation();
    t.LookAt(t.Position());  // pointing at itself changes nothing
    EXPECT_TRUE(Quat::Equal(before, t.Rotation()));
    t.SetPosition({1, 0, 0});
    t.SetRotation(Quat::Identity);
    // Both position and rotation turn about the given point: (1, 0, 0) moves to (0, 0, -1) and
    // forward goes from +Z to +X.
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.Position(), {0, 0, -1});
    ExpectNear(t.Forward(), {1, 0, 0});
    t.SetForward({0, 0, -1});
    ExpectNear(t.Forward(), {0, 0, -1});
}
