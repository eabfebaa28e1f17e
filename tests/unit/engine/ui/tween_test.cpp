// Tween shortcuts on widgets: each drives its property through the frame loop's tween pass and dies
// with its widget.

#include <functional>
#include <string>

#include "ui_fixture.h"

namespace {

// Starts tweens on one image and on a canvas group that shares its object, steps the frame loop by
// fixed amounts and reads the driven property back. SetUp builds these widgets and spends one
// frame, so a test's first step already counts as tween time. The tests then use the shared
// pointers to check progress, ranges and what happens when a target is killed or destroyed.
class WidgetTweenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = &MakeCanvas();
        image_ = &MakeImage("Image", *canvas_, {0, 0}, {100, 100});
        rect_ = image_->GetRectTransform();
        group_ = image_->GetGameObject().AddComponent<CanvasGroup>();
        Frames();  // the first frame has no time step
    }
    Canvas* canvas_ = nullptr;
    Image* image_ = nullptr;
    RectTransform* rect_ = nullptr;
    CanvasGroup* group_ = nullptr;
};

TEST_F(WidgetTweenTest, EachShortcutDrivesItsProperty) {
    // Start launches a tween of duration 1; Halfway is what Read gives after 0.5 and End what it
    // gives after 1.
    struct Case {
        std::string What;
        std::function<Tween()> Start;
        std::function<float()> Read;  // one number that shows the progress
        float Halfway;
        float End;
    };
    const Case cases[] = {
        {"group alpha",
         [&] {
             group_->SetAlpha(0);
             return DOFade(*group_, 1, 1);
         },
         [&] { return group_->Alpha(); }, 0.5f, 1},
        {"graphic alpha",
         [&] {
             image_->SetColor({1, 0.5f, 0, 1});
             return DOFade(*image_, 0, 1);
         },
         [&] { return image_->GetColor().a; }, 0.5f, 0},
        {"colour",
         [&] {
             return DOColor(*image_, Color{0, 0.5f, 0, 1}, 1);
         },
         [&] { return image_->GetColor().g; }, 0.75f, 0.5f},
        {"fill amount",
         [&] {
             image_->SetFillAmount(0);
             return DOFillAmount(*image_, 1, 1);
         },
         [&] { return image_->FillAmount(); }, 0.5f, 1},
        {"anchored position",
         [&] {
             // Read gives x - y so that both axes count: (100, -50) gives 150 halfway. Driving x
             // alone would give 100.
             return DOAnchorPos(*rect_, {200, -100}, 1);
         },
         [&] { return rect_->AnchoredPosition().x - rect_->AnchoredPosition().y; }, 150, 300},
        {"anchored y", [&] { return DOAnchorPosY(*rect_, 40, 1); },
         [&] { return rect_->AnchoredPosition().y; }, 20, 40},
        {"size",
         [&] {
             return DOSizeDelta(*rect_, {300, 100}, 1);
         },
         [&] { return rect_->SizeDelta().x; }, 200, 300},
        {"scale", [&] { return DOScale(*rect_, 3, 1); },
         [&] { return rect_->GetTransform().LocalScale().y; }, 2, 3},
    };
    // The cases share one image, so the resets matter: the graphic alpha case leaves green at 0.5,
    // and without white the colour case would read 0.5 halfway, not 0.75.
    for (const Case& c : cases) {
        image_->SetColor(Color::White());
        rect_->SetAnchoredPosition({0, 0});
        rect_->SetSizeDelta({100, 100});
        rect_->GetTransform().SetLocalScale({1, 1, 1});
        // Linear easing puts the value at the midpoint after two steps of 0.25.
        const Tween tween = c.Start().SetEase(Ease::Linear);
        Frames(2, 0.25);
        EXPECT_NEAR(c.Read(), c.Halfway, 1e-4f) << c.What;
        Frames(2, 0.25);
        EXPECT_NEAR(c.Read(), c.End, 1e-4f) << c.What;
        EXPECT_FALSE(tween.IsActive()) << c.What;
    }
}

TEST_F(WidgetTweenTest, FadingAGraphicKeepsItsColour) {
    image_->SetColor({1, 0.5f, 0.25f, 1});
    DOFade(*image_, 0.2f, 1);
    Frames(8, 0.25);
    const Color c = image_->GetColor();
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.25f);
    EXPECT_NEAR(c.a, 0.2f, 1e-6f);
}

// OutBack runs past its end value before settling, so the range is checked after each step. Eight
// steps of 0.125 add up to exactly 1.
TEST_F(WidgetTweenTest, FillAmountStaysInRangeUnderAnOvershootingEase) {
    image_->SetFillAmount(0);
    DOFillAmount(*image_, 1, 1).SetEase(Ease::OutBack);
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.125);
        EXPECT_LE(image_->FillAmount(), 1.0f);
        EXPECT_GE(image_->FillAmount(), 0.0f);
    }
    EXPECT_EQ(image_->FillAmount(), 1.0f);
}

TEST_F(WidgetTweenTest, TweensDieWithTheirWidgetAndCanBeKilledByTarget) {
    int kills = 0;
    const Tween fade = DOFade(*group_, 0, 1).OnKill([&kills] { ++kills; });
    const Tween fill = DOFillAmount(*image_, 0, 1);
    // The group and the image are separate targets although they share an object, so one tween is
    // killed and the fade goes on.
    EXPECT_EQ(Tweens::KillTarget(*image_), 1);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_TRUE(fade.IsActive());

    Frames(1, 0.25);
    Destroy(image_->GetGameObject());
    // The second frame would show a kill callback that ran twice.
    Frames(2, 0.25);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(kills, 1);
}

}  // namespace
