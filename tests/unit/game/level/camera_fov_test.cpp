// The main camera's field of view: widened on screens narrower than 9:16 so that the horizontal
// view stays the one of 9:16, left as it is on 9:16 and wider screens, and set only once.

#include <vector>

#include "camera_fixture.h"
#include "game/level/PerfectFOV.h"

namespace {

class PerfectFovTest : public ForestLevelTest {
protected:
    // A camera with the field-of-view keeper, after its first frame.
    Camera& MakeCamera() {
        GameObject* object = GameObject::Create("Camera");
        Camera* camera = object->AddComponent<Camera>();
        object->AddComponent<PerfectFOV>();
        Frames();
        return *camera;
    }
};

TEST(PerfectFovConversion, VerticalAndHorizontalAnglesConvertBothWays) {
    EXPECT_NEAR(PerfectFOV::VerticalFOVtoHorizontalFOV(30, 0.5625f), 17.1424f, 1e-3f);
    EXPECT_NEAR(PerfectFOV::HorizontalFOVtoVerticalFOV(17.1424f, 0.5625f), 30.0f, 1e-3f);
    EXPECT_NEAR(PerfectFOV::VerticalFOVtoHorizontalFOV(60, 1), 60.0f, 1e-3f);
    const float horizontal = PerfectFOV::VerticalFOVtoHorizontalFOV(45, 0.75f);
    EXPECT_NEAR(PerfectFOV::HorizontalFOVtoVerticalFOV(horizontal, 0.75f), 45.0f, 1e-3f);
}

TEST_F(PerfectFovTest, OnlyScreensNarrowerThanNineBySixteenWidenTheView) {
    struct Case {
        int width, height;
        float vertical;
        float horizontal;  // computed only for narrower screens; 0 otherwise
    };
    const std::vector<Case> cases = {
        {1080, 2340, 36.1703f, 17.1424f},  // 19.5:9
        {1080, 1920, 30, 0},               // 9:16 exactly
        {1536, 2048, 30, 0},               // 3:4
        {1920, 1080, 30, 0},               // landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine_->SetScreenSize(c.width, c.height);
        Camera& camera = MakeCamera();
        const PerfectFOV& keeper = *camera.GetComponent<PerfectFOV>();
        EXPECT_NEAR(camera.FieldOfView, c.vertical, 1e-3f);
        EXPECT_NEAR(keeper.targetHorizontalFieldOfView, c.horizontal, 1e-3f);
        if (c.horizontal > 0) {
            EXPECT_NEAR(camera.HorizontalFieldOfView(), c.horizontal, 1e-2f)
                << "the horizontal view of 9:16 is kept";
        }
        Destroy(camera.GetGameObject());
    }
}

TEST_F(PerfectFovTest, TheShippedMainCameraIsSetOnceWhenFirstEnabled) {
    engine_->SetScreenSize(1080, 2340);
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(8, 0, 40))});
    Frames();
    // The level camera is set for 50 degrees of height on 9:16 (some 29.4 across, wide enough
    // for the bee and the person it stings); the narrower phone keeps those 29 across.
    PerfectFOV& keeper = *camera_->GetComponent<PerfectFOV>();
    EXPECT_NEAR(keeper.targetVerticalFieldOfView, 50, 1e-3f);
    EXPECT_NEAR(keeper.targetHorizontalFieldOfView, 29.39f, 0.01f);
    EXPECT_NEAR(camera_->FieldOfView, 59.22f, 0.01f);
    EXPECT_NEAR(camera_->HorizontalFieldOfView(), 29.39f, 0.01f);
    engine_->SetScreenSize(1080, 1920);
    keeper.targetVerticalFieldOfView = 30;
    Frames(5);
    EXPECT_NEAR(camera_->FieldOfView, 59.22f, 0.01f) << "later changes have no effect";
}

}  // namespace
