// The menu, the top bar and the in-level screen laid out on phone screens of several sizes: every
// widget on the screen, none over another, touch targets of at least 120 reference units, the
// middle of the screen free for the tap that starts the level, and, in play, the top bar and the
// target indicator clear of the in-level screen's keys, reset button, portrait and marks.

#include <array>
#include <string>
#include <vector>

#include "game/level/TargetIndicator.h"
#include "game/ui/UIPanelGame.h"
#include "menu_fixture.h"

namespace {

struct Box {
    std::string Name;
    float x0, y0, x1, y1;  // screen pixels, y up

    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class LayoutTest : public MenuSceneTest, public ::testing::WithParamInterface<std::array<int, 2>> {
protected:
    static Box BoxOf(const std::string& name, float grow = 1) {
        const GameObject* object = Named(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return {name, 0, 0, 0, 0};
        const auto c = object->GetComponent<RectTransform>()->GetWorldCorners();
        const float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
        const float hw = (c[2].x - c[0].x) / 2 * grow, hh = (c[2].y - c[0].y) / 2 * grow;
        return {name, cx - hw, cy - hh, cx + hw, cy + hh};
    }
    static float Scale() { return FindObjectOfType<Canvas>()->ScaleFactor(); }
};

TEST_P(LayoutTest, TheMenuFitsTheScreenAndKeepsClearOfTheInLevelScreen) {
    const auto [width, height] = GetParam();
    engine_->SetScreenSize(width, height);
    LoadMenu({.Level = 11, .Currency = 999999, .BaseUpgrade = 1}, true);
    Canvas::ForceUpdateCanvases();
    const float scale = Scale();

    const std::vector<std::string> buttons = {"SpeedButton", "StingButton",    "HiveButton",
                                              "SkinsButton", "MissionsButton", "SettingsButton"};
    std::vector<Box> menu;
    for (const char* name : {"CurrentLevelText", "StartText", "CurrencyPanel"})
        menu.push_back(BoxOf(name));
    for (const std::string& name : buttons) {
        ASSERT_TRUE(Shown(name)) << name;
        const Box b = BoxOf(name);
        menu.push_back(b);
        EXPECT_GE((b.x1 - b.x0) / scale, 119.9f) << name << " is too narrow to touch";
        EXPECT_GE((b.y1 - b.y0) / scale, 119.9f) << name << " is too low to touch";
    }
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const Box& a = menu[i];
        EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= width && a.y1 <= height)
            << a.Name << " leaves the screen";
        for (std::size_t j = i + 1; j < menu.size(); ++j)
            EXPECT_FALSE(a.Overlaps(menu[j])) << a.Name << " overlaps " << menu[j].Name;
    }
    EXPECT_TRUE(EventSystem::RaycastAll(Vector2(width / 2.0f, height / 2.0f)).empty())
        << "the middle of the screen starts the level";

    // In play: the in-level screen (every progress mark, the portrait at its pop) under the top
    // bar that stays.
    VeskStudios::UIPanelGame::Open();
    Frames();
    Transform* marks = Named("TargetProgress") ? &Named("TargetProgress")->GetTransform() : nullptr;
    ASSERT_NE(marks, nullptr);
    for (int i = 0; i < marks->ChildCount(); ++i)
        marks->GetChild(i)->GetGameObject().SetActive(true);
    Canvas::ForceUpdateCanvases();
    std::vector<Box> hud = {BoxOf("Key0"), BoxOf("Key1"), BoxOf("Key2"), BoxOf("ResetButton"),
                            BoxOf("TargetPortrait", 1.15f)};
    for (int i = 0; i < marks->ChildCount(); ++i)
        hud.push_back(BoxOf("Mark" + std::to_string(i)));
    float hudBottom = static_cast<float>(height);
    for (const Box& h : hud) {
        hudBottom = std::min(hudBottom, h.y0);
        for (const char* bar : {"CurrencyPanel", "SettingsButton"})
            EXPECT_FALSE(BoxOf(bar).Overlaps(h)) << bar << " overlaps " << h.Name;
    }
    // The indicator's highest place: padding below the top border, at its full size.
    const TargetIndicator* indicator = FindObjectOfType<TargetIndicator>();
    ASSERT_NE(indicator, nullptr);
    const float half = indicator->RectTransform->GetRect().height / 2 * scale;
    EXPECT_LT(height - indicator->padding.y + half, hudBottom)
        << "the indicator can reach into the in-level screen";
    EXPECT_LT(height - indicator->padding.y + half, BoxOf("CurrencyPanel").y0);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, LayoutTest,
    ::testing::Values(std::array<int, 2>{540, 960}, std::array<int, 2>{720, 1280},
                      std::array<int, 2>{1080, 1920}, std::array<int, 2>{1080, 2340}),
    [](const auto& info) {
        return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
    });

}  // namespace
