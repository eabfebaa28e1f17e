// Tween shortcuts on transforms run in the frame's tween pass and die with their object.

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/transform_tweens.h"

using TransformTweens = CoreTest;

TEST_F(TransformTweens, MoveRotateAndScaleReachTheirEndValues) {
    Transform& t = GameObject::Create("T")->GetTransform();
    // The first frame's delta is 0. Running it before the tweens start lets each later frame
    // advance them by a full 0.25 s.
    Frames(1, 0.25);
    t.SetLocalPosition({0, 1, 0});
    // With linear easing the halfway value is known: two frames are 0.5 s of 1 s, so x is 5. The
    // other two tweens are checked only at their end.
    DOLocalMoveX(t, 10, 1).SetEase(Ease::Linear);
    DOScale(t, 3.0f, 1);
    DOLocalRotate(t, {0, 90, 0}, 1);
    Frames(2, 0.25);
    EXPECT_NEAR(t.LocalPosition().x, 5, 1e-4);
    EXPECT_EQ(t.LocalPosition().y, 1);  // the other axes are left alone
    Frames(2, 0.25);
    EXPECT_NEAR(t.LocalPosition().x, 10, 1e-5);
    EXPECT_NEAR(t.LocalScale().z, 3, 1e-5);
    EXPECT_NEAR(t.LocalEulerAngles().y, 90, 1e-3);
}

TEST_F(TransformTweens, ATweenDiesWithItsObject) {
    GameObject* object = GameObject::Create("T");
    Frames(1, 0.25);
    bool completed = false;
    const Tween tween =
        DOMove(object->GetTransform(), {0, 0, 10}, 1).OnComplete([&] { completed = true; });
    Frames(1, 0.25);
    Destroy(object);
    // One more second would carry the tween past its end if it were still running. It has to end
    // without calling OnComplete, and its handle can still be asked afterwards.
    Frames(4, 0.25);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
}
