// The pointer hit test: front-to-back order, what blocks the pointer and what lets it through.
// The portrait canvas on a 1080 x 1920 screen has scale 1, so canvas units are pixels and the
// canvas centre is the screen point (540, 960).

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

// Places boxes, images, texts and buttons on canvases built by the fixture and checks what lies
// under a screen point. HitNames reduces the result of EventSystem::RaycastAll to object names
// listed front to back, so one comparison covers both who is hit and in what order. Where blocking
// matters, the tests also tap the point and read clicked_, the names of the buttons that took a
// click. That list and the live canvases carry over between the cases of a loop, so the loops
// clear the list before tapping and destroy the canvas afterwards.
const Vector2 kCentre{540, 960};

// Keeps the order in which RaycastAll returns the hits, and gives an empty list when nothing is
// under the point.
std::vector<std::string> HitNames(Vector2 at) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : EventSystem::RaycastAll(at)) {
        names.push_back(hit.Target->GetGameObject().Name());
    }
    return names;
}

using Names = std::vector<std::string>;

TEST_F(UiTest, LaterSiblingsAndChildrenAreInFront) {
    Canvas& canvas = MakeCanvas();
    Image& back = MakeImage("Back", canvas, {0, 0}, {400, 400});
    MakeImage("Child", back, {0, 0}, {100, 100});
    MakeImage("Front", canvas, {50, 0}, {200, 200});
    // The centre lies in all three images: Back spans x 340 to 740, Child 490 to 590 and Front 490
    // to 690. Front wins as the later sibling, and Child comes before the parent it is drawn over.
    EXPECT_EQ(HitNames(kCentre), (Names{"Front", "Child", "Back"}));
    // At x 420 the point is still inside Back but left of the other two, which both start at 490.
    EXPECT_EQ(HitNames(kCentre + Vector2(-120, 0)), (Names{"Back"}));
    // The canvas covers this corner too, but it has no graphic there, so it is not a hit itself.
    EXPECT_TRUE(HitNames({10, 10}).empty());

    // Bringing the back image to the front reorders it with its child.
    back.GetTransform().SetAsLastSibling();
    EXPECT_EQ(HitNames(kCentre), (Names{"Child", "Back", "Front"}));
}

TEST_F(UiTest, CanvasesSortBySortOrderThenCreation) {
    Canvas& high = MakeCanvas("High", 5);
    Canvas& low = MakeCanvas("Low", 0);
    // Shares sort order 0 with Low, so only the order of creation separates them, and the later
    // one is in front.
    Canvas& alsoLow = MakeCanvas("AlsoLow", 0);
    MakeImage("OnHigh", high, {0, 0}, {100, 100});
    MakeImage("OnLow", low, {0, 0}, {100, 100});
    MakeImage("OnAlsoLow", alsoLow, {0, 0}, {100, 100});
    EXPECT_EQ(HitNames(kCentre), (Names{"OnHigh", "OnAlsoLow", "OnLow"}));
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(kCentre);
    EXPECT_EQ(hits.front().SortCanvas, &high);
    EXPECT_EQ(hits.front().SortOrder, 5);

    // A nested canvas that overrides sorting draws by its own order; one that does not stays put.
    GameObject& nested = MakeBox("Nested", low, {0, 0}, {300, 300}).GetGameObject();
    Canvas* nestedCanvas = nested.AddComponent<Canvas>();
    MakeImage("InNested", *nestedCanvas, {0, 0}, {100, 100});
    // Without the override, InNested takes its place from the hierarchy: Nested is a later sibling
    // of OnLow, so it is ahead of that image but still behind AlsoLow.
    EXPECT_EQ(HitNames(kCentre), (Names{"OnHigh", "OnAlsoLow", "InNested", "OnLow"}));
    nestedCanvas->SetOverrideSorting(true);
    nestedCanvas->SetSortOrder(9);
    // Order 9 now beats High's 5, while OnLow stays behind with its own canvas.
    EXPECT_EQ(HitNames(kCentre), (Names{"InNested", "OnHigh", "OnAlsoLow", "OnLow"}));
}

TEST_F(UiTest, InvisibleGraphicsStillBlockThePointer) {
    // Each way of hiding a graphic visually leaves it in the hit test.
    struct Case {
        const char* What;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*Hide)(Image&);
    };
    const Case cases[] = {
        {"colour alpha 0", [](Image& i) { i.SetAlpha(0); }},
        {"fill amount 0",
         [](Image& i) {
             i.SetType(ImageType::Filled);
             i.SetFillAmount(0);
         }},
        {"group alpha 0",
         [](Image& i) { i.GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0); }},
    };
    for (const Case& c : cases) {
        Canvas& canvas = MakeCanvas(std::string("Canvas ") + c.What);
        MakeButton("Below", canvas, {0, 0}, {200, 200});
        // Made after the button and as large as the screen, so it is in front of Below at the
        // tapped point.
        Image& overlay = MakeImage("Overlay", canvas, {0, 0}, {1080, 1920});
        c.Hide(overlay);
        clicked_.clear();
        Tap(kCentre);
        EXPECT_TRUE(clicked_.empty()) << c.What;
        // If hiding had taken the overlay out of the hit test, the first name would be Below
        // instead.
        EXPECT_EQ(HitNames(kCentre).front(), "Overlay") << c.What;
        Destroy(canvas.GetGameObject());
        // Runs a frame after the destroy so that the next case's tap meets only its own canvas.
        Frames();
    }
}

TEST_F(UiTest, WhatLetsThePointerThrough) {
    struct Case {
        const char* What;
        void (*Open)(Image&);
    };
    const Case cases[] = {
        {"group not blocking",
         [](Image& i) { i.GetGameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
        {"parent group not blocking",
         [](Image& i) {
             // The parent here is Holder, so the overlay must inherit the setting from a group it
             // does not carry itself.
             i.GetTransform()
                 .Parent()
                 ->GetGameObject()
                 .AddComponent<CanvasGroup>()
                 ->SetBlocksRaycasts(false);
         }},
        {"not a raycast target", [](Image& i) { i.SetRaycastTarget(false); }},
        {"image disabled", [](Image& i) { i.SetEnabled(false); }},
        {"object inactive", [](Image& i) { i.GetGameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        Canvas& canvas = MakeCanvas(std::string("Canvas ") + c.What);
        MakeButton("Below", canvas, {0, 0}, {200, 200});
        // The extra parent lets one case put a group above the overlay without touching the
        // button. The same group on the canvas would stop Below from taking the tap as well.
        RectTransform& holder = MakeBox("Holder", canvas, {0, 0}, {1080, 1920});
        Image& overlay = MakeImage("Overlay", holder, {0, 0}, {1080, 1920});
        c.Open(overlay);
        clicked_.clear();
        Tap(kCentre);
        // Checking the click, and not just the hit list, proves that the tap reached the button
        // behind.
        EXPECT_EQ(clicked_, (Names{"Below"})) << c.What;
        Destroy(canvas.GetGameObject());
        Frames();
    }
}

TEST_F(UiTest, AGroupIgnoringParentGroupsStopsTheirEffect) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeBox("Panel", canvas, {0, 0}, {400, 400});
    CanvasGroup* outer = panel.GetGameObject().AddComponent<CanvasGroup>();
    outer->SetBlocksRaycasts(false);
    outer->SetAlpha(0.5f);
    Image& inner = MakeImage("Inner", panel, {0, 0}, {100, 100});
    // Panel has no graphic of its own and Inner inherits the outer group's setting, so nothing is
    // left to hit.
    EXPECT_TRUE(HitNames(kCentre).empty());
    CanvasGroup* own = inner.GetGameObject().AddComponent<CanvasGroup>();
    own->SetIgnoreParentGroups(true);
    own->SetAlpha(0.8f);
    EXPECT_EQ(HitNames(kCentre), (Names{"Inner"}));
    // The outer alpha of 0.5 is left out, so the result is the image's own 0.8 and not their
    // product.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.8f);
    own->SetIgnoreParentGroups(false);
    // With the parent groups counted again, the alphas multiply: 0.5 x 0.8 = 0.4.
    EXPECT_FLOAT_EQ(inner.EffectiveAlpha(), 0.4f);
}

TEST_F(UiTest, TextBlocksUnlessItIsNotARaycastTarget) {
    Canvas& canvas = MakeCanvas();
    MakeButton("Below", canvas, {0, 0}, {200, 200});
    // Comes after the button as a sibling and covers the centre, so it is the first thing the tap
    // meets.
    Text* label = MakeBox("Label", canvas, {0, 0}, {300, 100}).GetGameObject().AddComponent<Text>();
    label->SetText("PLAY");
    Tap(kCentre);
    EXPECT_TRUE(clicked_.empty());
    label->SetRaycastTarget(false);
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"Below"}));
}

TEST_F(UiTest, RectMaskClipsHitsToItsRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& viewport = MakeBox("Viewport", canvas, {0, 0}, {200, 200});
    viewport.GetGameObject().AddComponent<RectMask2D>();
    MakeImage("Wide", viewport, {0, 0}, {800, 100});
    // The viewport spans x 440 to 640 and Wide spans 140 to 940. The point at x 630 is in both,
    // while 690 below is in the image only.
    EXPECT_EQ(HitNames(kCentre + Vector2(90, 0)), (Names{"Wide"}));
    EXPECT_TRUE(HitNames(kCentre + Vector2(150, 0)).empty());  // outside the viewport
}

TEST_F(UiTest, PointerOverUiFollowsThePointerPosition) {
    Canvas& canvas = MakeCanvas();
    MakeImage("Badge", canvas, {0, 0}, {100, 100});
    Press(kCentre);
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    // The pointer is still held down here, so the answer has to come from where it is now and not
    // from the element it pressed.
    MoveTo({10, 10});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Release();
    // Without any canvas nothing is under the pointer.
    Destroy(canvas.GetGameObject());
    Frames();
    Press(kCentre);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(UiTest, ElementCentreByNameGoesThroughTheNormalHitTest) {
    Canvas& canvas = MakeCanvas();
    MakeButton("Play", canvas, {100, -200}, {300, 120});
    const std::optional<Vector2> centre = EventSystem::ElementCenter("Play");
    ASSERT_TRUE(centre.has_value());
    // Offsets count from the canvas centre with y upward: 540 + 100 = 640 and 960 - 200 = 760.
    EXPECT_EQ(*centre, Vector2(640, 760));
    Tap(*centre);
    EXPECT_EQ(clicked_, (Names{"Play"}));

    // An element without a graphic is found too; an unknown name is not.
    MakeBox("Container", canvas, {-100, 0}, {50, 50});
    EXPECT_EQ(EventSystem::ElementCenter("Container"), std::optional<Vector2>(Vector2(440, 960)));
    EXPECT_FALSE(EventSystem::ElementCenter("Nothing").has_value());

    // An overlay in front takes the tap, as it would for a player.
    MakeImage("Popup", canvas, {0, 0}, {1080, 1920});
    clicked_.clear();
    // The lookup still returns the button's centre although the popup covers it; only the tap is
    // affected.
    Tap(*EventSystem::ElementCenter("Play"));
    EXPECT_TRUE(clicked_.empty());
}

}  // namespace
