// The cross-promotion view: the placeholder measured in screen percentages, the rotation rule,
// showing and hiding through the ads controller.

#include "game/services/CrossPromoView.h"
#include "game/services/VeskGDPR.h"
#include "platform/ui.h"
#include "services_fixture.h"

namespace {

// Builds a canvas with one placeholder of known size, then checks what the view passes to the ad
// network for it: position, size and rotation as screen percentages, and whether the unit is
// visible. Tests reach the view through its static calls, the ads controller or the consent
// module's open and close notices, then compare the view's active state with the network's record.
// A view ends its start-up hidden, so tests that need it on screen show it first.
class CrossPromoTest : public ServicesTest {
protected:
    // A placeholder under a canvas, its top-left corner at screen point (108, 1728) and its
    // bottom-right at (540, 1296) on the 1080 x 1920 screen, turned by `degrees`.
    CrossPromoView* MakeView(float degrees = 0) {
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        canvas_ = canvasObject;
        GameObject* holder = GameObject::Create("CrossPromoHolder");
        holder->GetTransform().SetParent(&canvasObject->GetTransform(), false);
        RectTransform* rect = holder->AddComponent<RectTransform>();
        // With both anchors at the canvas's lower-left corner and the pivot at the rectangle's
        // top-left, the anchored position is the top-left corner itself. The size then gives the
        // other corner: 108 + 432 = 540 and 1728 - 432 = 1296.
        rect->SetAnchors(Vector2(0, 0), Vector2(0, 0));
        rect->SetPivot(Vector2(0, 1));
        rect->SetAnchoredPosition(Vector2(108, 1728));
        rect->SetSizeDelta(Vector2(432, 432));
        holder->AddComponent<Image>();
        holder->AddComponent<Outline>();
        holder->GetTransform().SetLocalEulerAngles(Vector3(0, 0, degrees));
        CrossPromoView* view = holder->AddComponent<CrossPromoView>();
        Frames(2);  // first enable and start: it ends its start-up hidden
        return view;
    }

    // Set by MakeView so that a test can deactivate or destroy the canvas together with the
    // placeholder under it.
    GameObject* canvas_ = nullptr;
};

TEST(CrossPromoPercentages, ThePlaceholderBecomesScreenPercentages) {
    const auto placed =
        CrossPromoView::ToPercentages(Vector2(108, 1728), Vector2(540, 1296), 1080, 1920, 0);
    // Screen points count up from the bottom but Y is measured down from the top: (1920 - 1728) /
    // 1920 is 10 percent. X is 108 / 1080.
    EXPECT_FLOAT_EQ(placed.X, 10);
    EXPECT_FLOAT_EQ(placed.Y, 10);
    EXPECT_FLOAT_EQ(placed.Width, 40);   // of the smaller side, 1080
    EXPECT_FLOAT_EQ(placed.Height, 40);  // 432 of 1080 too
    EXPECT_FLOAT_EQ(placed.Rotation, 0);
    // On a landscape screen the size is of the height.
    const auto wide =
        CrossPromoView::ToPercentages(Vector2(0, 1080), Vector2(540, 540), 1920, 1080, 90);
    EXPECT_FLOAT_EQ(wide.Width, 50);
    EXPECT_FLOAT_EQ(wide.Height, 50);
    EXPECT_FLOAT_EQ(wide.Rotation, -90);
}

TEST_F(CrossPromoTest, AFreshViewEndsItsStartUpHiddenAndShowsThroughTheAdsController) {
    CrossPromoView* view = MakeView();
    EXPECT_FALSE(CrossPromoView::Active());
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
    EXPECT_FALSE(view->GetComponent<Image>()->Enabled());  // invisible in play

    StartAds().ShowCrossPromo();
    EXPECT_TRUE(CrossPromoView::Active());
    const LocalAdNetwork::CrossPromoState& unit = Network().CrossPromo();
    EXPECT_TRUE(unit.Visible);
    EXPECT_NEAR(unit.X, 10, 0.01f);
    EXPECT_NEAR(unit.Y, 10, 0.01f);
    EXPECT_NEAR(unit.Width, 40, 0.01f);
    EXPECT_NEAR(unit.Height, 40, 0.01f);

    // Taken as a baseline because the count may already include requests from start-up; only an
    // increase is checked, not an exact number.
    const int hides = Network().CrossPromoHideRequests();
    AdManager::Instance()->HideCrossPromo();
    EXPECT_FALSE(CrossPromoView::Active());
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Network().CrossPromoShowing());
    EXPECT_GT(Network().CrossPromoHideRequests(), hides);
}

// The placeholder turns about its top-left pivot, so X stays at 10 even when turned; the width is
// the telling check. Measured between the turned corners at 15 degrees it would come out near 49
// instead of 40.
TEST_F(CrossPromoTest, ARotatedPlaceholderIsMeasuredUnrotated) {
    for (const auto& [degrees, rotation] : {std::pair{15.0f, -15.0f}, std::pair{-15.0f, -345.0f}}) {
        // Both angles run inside one test, so the static state has to be cleared and the settings
        // initialised again for each pass.
        ResetStatics();
        SDKSettings::Init();
        CrossPromoView* view = MakeView(degrees);
        CrossPromoView::Show();
        const LocalAdNetwork::CrossPromoState& unit = Network().CrossPromo();
        EXPECT_NEAR(unit.Rotation, rotation, 0.01f) << degrees;
        EXPECT_NEAR(unit.X, 10, 0.01f) << degrees;
        EXPECT_NEAR(unit.Width, 40, 0.01f) << degrees;
        const float kept = view->GetGameObject().GetTransform().LocalEulerAngles().z;
        // Euler angles read back in the range 0 to 360, so -15 returns as 345, which is also why
        // the unit's expected rotation is -345. Showing must leave the placeholder's own angle as
        // it was.
        EXPECT_NEAR(kept, degrees < 0 ? degrees + 360 : degrees, 0.01f);
        Destroy(canvas_);
        Frames();
    }
}

TEST_F(CrossPromoTest, ShowingUnderAnInactiveParentWarnsAndStaysHidden) {
    CrossPromoView* view = MakeView();
    canvas_->SetActive(false);
    CrossPromoView::Show();
    EXPECT_EQ(CountLog(LogLevel::Warning,
                       "Attempting to show CrossPromo but it is not active in the hierarchy."),
              1);
    EXPECT_FALSE(CrossPromoView::Active());
    EXPECT_FALSE(view->IsShowing());
    EXPECT_FALSE(Network().CrossPromoShowing());
}

TEST_F(CrossPromoTest, HidingWhatIsNotShownDoesNothing) {
    MakeView();
    const int hides = Network().CrossPromoHideRequests();
    int hidden = 0;
    // Subscribed after MakeView, so the hide that ends start-up is not counted.
    CrossPromoView::OnCrossPromoHiddenEvent.Subscribe([&] { ++hidden; });
    CrossPromoView::Hide();
    EXPECT_EQ(Network().CrossPromoHideRequests(), hides);
    EXPECT_EQ(hidden, 0);
}

TEST_F(CrossPromoTest, WithoutAViewTheCallsDoNothing) {
    AdManager& ads = StartAds();
    ads.ShowCrossPromo();
    ads.HideCrossPromo();
    EXPECT_EQ(Network().CrossPromoShowRequests(), 0);
    EXPECT_FALSE(CrossPromoView::Active());
}

// What returns after the prompt depends on the state when it opened: a unit on screen then comes
// back on close, one already hidden does not.
TEST_F(CrossPromoTest, TheConsentPromptHidesTheUnitAndItComesBackAfter) {
    MakeView();
    CrossPromoView::Show();
    ASSERT_TRUE(CrossPromoView::Active());
    VeskGDPR::ViewOpened();
    EXPECT_FALSE(CrossPromoView::Active());
    EXPECT_FALSE(Network().CrossPromoShowing());
    CrossPromoView::Show();  // not while the prompt is on screen
    EXPECT_FALSE(CrossPromoView::Active());
    VeskGDPR::ViewClosed();
    EXPECT_TRUE(CrossPromoView::Active());
    EXPECT_TRUE(Network().CrossPromoShowing());

    CrossPromoView::Hide();  // hidden when the prompt opens: it stays hidden after
    VeskGDPR::ViewOpened();
    VeskGDPR::ViewClosed();
    EXPECT_FALSE(CrossPromoView::Active());
}

}  // namespace
