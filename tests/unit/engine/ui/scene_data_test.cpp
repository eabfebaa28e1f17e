// User-interface templates written as data: every widget type is registered, its fields are read
// from a scene file, and the loaded canvas works like one built in code.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/lifecycle.h"
#include "ui_fixture.h"

namespace {

// A canvas with a background, a radial timer, a button with a label, and a text with rich text.
const char* kCanvasScene = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "SortOrder": 1, "ScaleMode": "ScaleWithScreenSize",
      "ReferenceResolution": [1080, 1920], "ScreenMatchMode": "MatchWidthOrHeight",
      "MatchWidthOrHeight": 0.5},
     {"type": "CanvasGroup", "Alpha": 1, "Interactable": true, "BlocksRaycasts": true}],
   "children": [
     {"name": "Background", "components": [
        {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
        {"type": "Image", "Color": "#1A1A33", "RaycastTarget": false}]},
     {"name": "Timer", "components": [
        {"type": "RectTransform", "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "Pivot": [0.5, 1],
         "AnchoredPosition": [0, -40], "SizeDelta": [160, 160]},
        {"type": "Image", "Sprite": "timer_ring", "Type": "Filled", "FillMethod": "Radial360",
         "FillOrigin": 2, "FillClockwise": true, "FillAmount": 0.75}]},
     {"name": "PlayButton", "components": [
        {"type": "RectTransform", "AnchorMin": [0.5, 0], "AnchorMax": [0.5, 0], "Pivot": [0.5, 0],
         "AnchoredPosition": [0, 200], "SizeDelta": [400, 140]},
        {"type": "Image", "Sprite": "button_yellow", "Color": [1, 1, 1, 1]},
        {"type": "Button", "Interactable": true, "TargetGraphic": "@Canvas/PlayButton#Image"},
        {"type": "Outline", "EffectColor": [0, 0, 0, 0.5], "EffectDistance": [3, -3]}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
           {"type": "Text", "Text": "PLAY", "FontSize": 64, "Color": [1, 1, 1, 1],
            "Alignment": "MiddleCenter", "RaycastTarget": false}]}]},
     {"name": "Reward", "components": [
        {"type": "RectTransform", "AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
         "AnchoredPosition": [0, 300], "SizeDelta": [600, 120]},
        {"type": "Text", "Text": "+130 <sprite=0>\n<size=17.5>BONUS</size>", "FontSize": 48,
         "Font": "DejaVuSans-Bold", "Alignment": "UpperLeft", "BestFit": true}]}]}
]})";

// Scene data names components by these strings, so a type absent from the registry could not be
// created from a file. Only presence is checked; further registered types do no harm.
TEST_F(UiTest, EveryWidgetTypeIsRegistered) {
    const std::vector<std::string> names = RegisteredComponentTypes();
    for (const char* type :
         {"Canvas", "RectTransform", "Image", "Text", "Outline", "CanvasGroup", "RectMask2D",
          "Button", "ScrollRect", "PagedScrollView", "EventSystem"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    }
}

TEST_F(UiTest, CanvasLoadedFromSceneDataWorks) {
    Screen(540, 960);  // the window's default size: scale 0.5
    LoadSceneFile("Menu", kCanvasScene);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // messages.
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    GameObject* canvasObject = GameObject::Find("Canvas");
    ASSERT_NE(canvasObject, nullptr);
    const Canvas* canvas = canvasObject->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortOrder(), 1);
    // Width and height agree on the scale, 540 / 1080 and 960 / 1920 both being 0.5, so the match
    // setting cannot sway the result.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);

    const Image* timer = GameObject::Find("Canvas/Timer")->GetComponent<Image>();
    EXPECT_EQ(timer->Sprite(), "timer_ring");
    EXPECT_EQ(timer->Type(), ImageType::Filled);
    EXPECT_EQ(timer->GetFillMethod(), FillMethod::Radial360);
    // The origin is kept as a plain integer, since its meaning depends on the fill method; the 2
    // in the data is the top for Radial360.
    EXPECT_EQ(timer->FillOrigin(), static_cast<int>(Origin360::Top));
    EXPECT_FLOAT_EQ(timer->FillAmount(), 0.75f);
    // 160 units under the top edge, centred: 80 pixels wide at the top of a 540 x 960 screen.
    const auto corners = timer->GetRectTransform()->GetWorldCorners();
    // Corner 1 is the top left and corner 3 the bottom right. At scale 0.5 the anchored offset of
    // -40 puts the top edge at 960 - 20 = 940, and 160 units become 80 pixels, giving 860 for the
    // bottom and 270 - 40 = 230 to 310 across.
    EXPECT_NEAR(corners[1].x, 230, 1e-3f);
    EXPECT_NEAR(corners[1].y, 940, 1e-3f);
    EXPECT_NEAR(corners[3].x, 310, 1e-3f);
    EXPECT_NEAR(corners[3].y, 860, 1e-3f);

    const Image* background = GameObject::Find("Canvas/Background")->GetComponent<Image>();
    EXPECT_FALSE(background->RaycastTarget());
    // The red part of the "#1A1A33" colour string, turned from a byte into the 0 to 1 range.
    EXPECT_NEAR(background->GetColor().r, 0x1A / 255.0f, 1e-6f);

    Button* button = GameObject::Find("Canvas/PlayButton")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The data gives the graphic as a reference string, with the object's path before the '#' and
    // the component type after it. It must resolve to the very Image on the button's object.
    EXPECT_EQ(button->TargetGraphic(), button->GetComponent<Image>());
    EXPECT_EQ(button->GetComponent<Outline>()->EffectDistance(), Vector2(3, -3));

    const Text* reward = GameObject::Find("Canvas/Reward")->GetComponent<Text>();
    // The tags are stored as written and not stripped. The raw string literal keeps the backslash
    // and n as two characters, and the JSON parser turns them into the newline expected here.
    EXPECT_EQ(reward->GetText(), "+130 <sprite=0>\n<size=17.5>BONUS</size>");
    EXPECT_EQ(reward->Font(), "DejaVuSans-Bold");
    EXPECT_EQ(reward->Alignment(), TextAlignment::UpperLeft);
    EXPECT_TRUE(reward->BestFit());

    // The button works through the ordinary pointer path; its label does not block it.
    int clicks = 0;
    // Counts through a reference to the local variable, so a second click from the same tap would
    // show as well.
    button->OnClick().AddListener([&clicks] { ++clicks; });
    const std::optional<Vector2> centre = EventSystem::ElementCenter("PlayButton");
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Vector2(270, 135));  // 200 + 70 units up, at scale 0.5
    Tap(*centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, WidgetFieldsRoundTripAndCopyWithInstantiate) {
    LoadSceneFile("Menu", kCanvasScene);
    GameObject* reward = GameObject::Find("Canvas/Reward");
    const nlohmann::json fields = FieldsToJson(*reward->GetComponent<Text>());
    // Enumerations are written back by name, in the same form the scene data uses, so the output
    // can be read in again.
    EXPECT_EQ(fields["Alignment"], "UpperLeft");
    EXPECT_EQ(fields["FontSize"], 48);

    GameObject* button = GameObject::Find("Canvas/PlayButton");
    // The copy goes under the same canvas as the original, which is what makes their corners
    // comparable below.
    GameObject* copy = Instantiate(button, &GameObject::Find("Canvas")->GetTransform());
    ASSERT_NE(copy, nullptr);
    Button* copied = copy->GetComponent<Button>();
    // The copy's graphic is its own image, and it sits where the original does.
    EXPECT_EQ(copied->TargetGraphic(), copy->GetComponent<Image>());
    // Both have the same parent and the same field values, so the layout must give identical
    // corners and no tolerance is needed. The screen size does not matter, since it affects both
    // alike.
    EXPECT_EQ(copy->GetComponent<RectTransform>()->GetWorldCorners(),
              button->GetComponent<RectTransform>()->GetWorldCorners());
    // Shows that children are copied along. Searching from the copy's own transform keeps the
    // original's Label from being found instead.
    EXPECT_EQ(copy->GetTransform().Find("Label")->GetComponent<Text>()->GetText(), "PLAY");
}

TEST_F(UiTest, BadWidgetValuesAreReportedAndKeepDefaults) {
    // Two values cannot be read at all: a string where a size is expected, and an image type that
    // does not exist. The fill amount of 7 is out of range but still a number, so it is not
    // reported.
    LoadSceneFile("Broken", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [
         {"name": "Bar", "components": [
            {"type": "RectTransform", "SizeDelta": "wide"},
            {"type": "Image", "Type": "Sideways", "FillAmount": 7}]}]}]})");
    EXPECT_EQ(Errors().size(), 2u);  // the size and the image type
    const Image* bar = GameObject::Find("Canvas/Bar")->GetComponent<Image>();
    // A bad field must not cost the object its component; the image is still created and its other
    // fields are still read.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Type(), ImageType::Simple);
    EXPECT_EQ(bar->FillAmount(), 1.0f);  // read as 7, shown clamped
    // The unreadable "wide" leaves the default size of 100 x 100 in place.
    EXPECT_EQ(bar->GetRectTransform()->SizeDelta(), Vector2(100, 100));
}

}  // namespace
