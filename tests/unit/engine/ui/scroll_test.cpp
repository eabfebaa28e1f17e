// Scroll views driven through the pointer: the paged view's snapping and page-change notification,
// drags that cancel a press, clamping and inertia.

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

const Vector2 kCentre{540, 960};
const float kPage = 800;

class PagedTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas();
        view_ = &MakeImage("Pages", canvas, {0, 0}, {kPage, 600}).GetGameObject();
        RectTransform& viewport = MakeElement("Viewport", *view_->GetComponent<RectTransform>(),
                                              {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        viewport.GetGameObject().AddComponent<RectMask2D>();
        content_ = &MakeElement("Content", viewport, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        for (int i = 0; i < 3; ++i)
            MakeImage("Page" + std::to_string(i), *content_, {0, 0}, {10, 10});
        // A button on the first page.
        MakeButton("Item", *content_->GetTransform().GetChild(0)->GetComponent<RectTransform>(),
                   {0, 0}, {200, 200});
        scroller_ = view_->AddComponent<ScrollRect>();
        scroller_->SetContent(content_);
        scroller_->SetViewport(&viewport);
        scroller_->Vertical = false;
        pages_ = view_->AddComponent<PagedScrollView>();
        pages_->OnPageChanged().Subscribe([this](int page) { changes_.push_back(page); });
        Frames();  // start: the pages are laid out
    }

    // Presses at the centre, crosses the drag threshold, drags `dx` further, lets go and lets the
    // view settle.
    void Swipe(float dx) {
        Press(kCentre);
        const float step = dx < 0 ? -20.0f : 20.0f;
        MoveTo(kCentre + Vector2(step, 0));
        MoveTo(kCentre + Vector2(step + dx, 0));
        Release();
        Frames(120);
    }

    float ContentX() const { return content_->AnchoredPosition().x; }

    GameObject* view_ = nullptr;
    RectTransform* content_ = nullptr;
    ScrollRect* scroller_ = nullptr;
    PagedScrollView* pages_ = nullptr;
    std::vector<int> changes_;
};

TEST_F(PagedTest, PagesAreLaidOutSideBySideAndSetPageNotifies) {
    EXPECT_EQ(pages_->PageCount(), 3);
    EXPECT_EQ(pages_->CurrentPage(), 0);
    for (int i = 0; i < 3; ++i) {
        const auto corners =
            content_->GetTransform().GetChild(i)->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 140 + kPage * static_cast<float>(i), 1e-2f) << "page " << i;
        EXPECT_NEAR(corners[2].x - corners[0].x, kPage, 1e-2f);
        EXPECT_NEAR(corners[2].y - corners[0].y, 600, 1e-2f);
    }
    pages_->SetPage(2, false);
    EXPECT_EQ(pages_->CurrentPage(), 2);
    EXPECT_EQ(ContentX(), -2 * kPage);
    EXPECT_EQ(changes_, (std::vector<int>{2}));

    pages_->NextPage();  // already on the last page
    pages_->SetPage(7);  // clamped to the last page
    EXPECT_EQ(changes_, (std::vector<int>{2}));
    pages_->PreviousPage();
    Frames(120);
    EXPECT_EQ(changes_, (std::vector<int>{2, 1}));
    EXPECT_NEAR(ContentX(), -kPage, 1e-3f);
    EXPECT_FALSE(pages_->IsSnapping());
}

TEST_F(PagedTest, ADragSnapsToTheNearestPage) {
    Swipe(-500);  // more than half a page to the left
    EXPECT_EQ(pages_->CurrentPage(), 1);
    EXPECT_EQ(changes_, (std::vector<int>{1}));
    EXPECT_NEAR(ContentX(), -kPage, 1e-3f);

    Swipe(-1700);  // across two pages at once: the nearest one wins, clamped to the last
    EXPECT_EQ(pages_->CurrentPage(), 2);
    EXPECT_EQ(changes_, (std::vector<int>{1, 2}));
    EXPECT_NEAR(ContentX(), -2 * kPage, 1e-3f);
}

TEST_F(PagedTest, ShortSwipesTurnThePageOnlyPastTheThreshold) {
    Swipe(-0.25f * kPage);  // a quarter page: past the 20 % threshold
    EXPECT_EQ(pages_->CurrentPage(), 1);
    Swipe(0.1f * kPage);  // a tenth back: not enough, it slides back to page 1
    EXPECT_EQ(pages_->CurrentPage(), 1);
    EXPECT_NEAR(ContentX(), -kPage, 1e-3f);
    Swipe(0.25f * kPage);
    EXPECT_EQ(pages_->CurrentPage(), 0);
    Swipe(0.5f * kPage);  // nothing before the first page
    EXPECT_EQ(pages_->CurrentPage(), 0);
    EXPECT_NEAR(ContentX(), 0, 1e-3f);
    EXPECT_EQ(changes_, (std::vector<int>{1, 0}));
}

TEST_F(PagedTest, DraggingFromAButtonScrollsInsteadOfClicking) {
    Swipe(-500);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_EQ(pages_->CurrentPage(), 1);
    pages_->SetPage(0, false);
    // A move shorter than the drag threshold is still a tap.
    Press(kCentre);
    MoveTo(kCentre + Vector2(5, 0));
    Release();
    EXPECT_EQ(clicked_, (std::vector<std::string>{"Item"}));
}

TEST_F(PagedTest, PagesAddedLaterAreLaidOutToo) {
    MakeImage("Page3", *content_, {0, 0}, {10, 10});
    Frames();
    EXPECT_EQ(pages_->PageCount(), 4);
    pages_->SetPage(3, false);
    EXPECT_EQ(ContentX(), -3 * kPage);
    const auto corners =
        content_->GetTransform().GetChild(3)->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 140, 1e-2f);  // now in the viewport
}

class ListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas();
        GameObject& view = MakeImage("List", canvas, {0, 0}, {400, 400}).GetGameObject();
        content_ = &MakeElement("Content", *view.GetComponent<RectTransform>(), {0, 1}, {1, 1},
                                {0.5f, 1}, {0, 0}, {0, 1000});
        scroller_ = view.AddComponent<ScrollRect>();
        scroller_->SetContent(content_);
        scroller_->Horizontal = false;
        scroller_->MovementType = ScrollMovement::Clamped;
        Frames();
    }
    void Drag(Vector2 from, Vector2 to) {
        Press(from);
        MoveTo(from + glm::normalize(to - from) * 15.0f);
        MoveTo(to);
        Release();
    }
    RectTransform* content_ = nullptr;
    ScrollRect* scroller_ = nullptr;
};

TEST_F(ListTest, ClampedContentStaysOverTheViewport) {
    scroller_->Inertia = false;
    Drag(kCentre, kCentre + Vector2(100, -150));  // down: the top is already at the top
    EXPECT_EQ(content_->AnchoredPosition(), Vector2(0, 0));
    Drag(kCentre + Vector2(0, -150), kCentre + Vector2(0, 50));  // up by 200, sideways ignored
    EXPECT_NEAR(content_->AnchoredPosition().y, 185, 1e-3f);     // minus the 15 of the threshold
    EXPECT_EQ(content_->AnchoredPosition().x, 0);
    Drag(kCentre + Vector2(0, -190), kCentre + Vector2(0, 540));  // far past the end
    EXPECT_NEAR(content_->AnchoredPosition().y, 600, 1e-3f);      // the bottom meets the bottom
}

TEST_F(ListTest, InertiaKeepsItMovingThenStops) {
    Press(kCentre + Vector2(0, -150));
    for (int i = 1; i <= 4; ++i)
        MoveTo(kCentre + Vector2(0, -150 + 20.0f * static_cast<float>(i)));
    Release();
    const float released = content_->AnchoredPosition().y;
    EXPECT_GT(scroller_->Velocity().y, 0);
    Frames(5);
    const float later = content_->AnchoredPosition().y;
    EXPECT_GT(later, released);
    Frames(600);
    EXPECT_EQ(scroller_->Velocity(), Vector2(0, 0));
    EXPECT_LE(content_->AnchoredPosition().y, 600.0f);
}

}  // namespace
