// The pointer-over-UI test that keeps taps on screens from starting the level.

#include "game_fixture.h"
#include "platform/ui.h"
#include "game/ui/PointerOverUI.h"
#include "game/ui/UIController.h"

namespace {

// Sets up one canvas with one image, so the answer depends only on that image's area, its raycast
// flag and whether it is active. Each test changes at most one of these.
class PointerOverUITest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas_ = canvasObject->AddComponent<Canvas>();
        // A 200 x 100 image whose centre is 300 units above the screen centre (scale 1 on
        // 1080 x 1920): it covers x 440..640, y 1210..1310 in pixels.
        GameObject* imageObject = GameObject::Create("Button");
        imageObject->GetTransform().SetParent(&canvasObject->GetTransform(), false);
        RectTransform* rect = imageObject->AddComponent<RectTransform>();
        rect->SetSizeDelta({200, 100});
        rect->SetAnchoredPosition({0, 300});
        image_ = imageObject->AddComponent<Image>();
        Frames();
    }

    // Moves the pointer and runs a frame so that the new position is in effect, then asks both
    // entry points. Every probe therefore also checks that the two agree.
    bool OverAt(Vector2 at) {
        engine_->SetPointer(false, at);
        Frames();
        const bool check = VeskStudios::PointerOverUI::Check();
        EXPECT_EQ(VeskStudios::UIController::IsPointerOverUIObject(), check)
            << "both operations are the same test";
        return check;
    }

    Canvas* canvas_ = nullptr;
    Image* image_ = nullptr;
};

TEST_F(PointerOverUITest, TrueOverARaycastTargetAndFalseOverTheScene) {
    EXPECT_TRUE(OverAt({540, 1260}));
    // One pixel inside the corner at (440, 1210), which shows that the whole rectangle counts and
    // not just its middle.
    EXPECT_TRUE(OverAt({441, 1211}));
    EXPECT_FALSE(OverAt({540, 960})) << "the 3D scene below the image";
    // Level with the image but 60 pixels beyond its right edge at 640.
    EXPECT_FALSE(OverAt({700, 1260}));
}

// The hit test ignores alpha, so a fully transparent image still keeps taps from the level.
TEST_F(PointerOverUITest, InvisibleButHitTestableImageStillCounts) {
    image_->SetAlpha(0);
    EXPECT_TRUE(OverAt({540, 1260}));
}

TEST_F(PointerOverUITest, GraphicThatIsNoRaycastTargetDoesNotCount) {
    image_->SetRaycastTarget(false);
    // The same point hits in the first test, so the flag alone makes the difference.
    EXPECT_FALSE(OverAt({540, 1260}));
}

TEST_F(PointerOverUITest, ClosedScreenDoesNotCount) {
    // The image keeps its raycast flag; switching its object off is enough.
    image_->GetGameObject().SetActive(false);
    EXPECT_FALSE(OverAt({540, 1260}));
}

}  // namespace
