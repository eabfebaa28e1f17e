// The skins screen on the shipped level scene, driven by taps and swipes: what a new save may
// pick, equipping a skin (saved at once, previewed with its description, its frame the only one
// lit), the hives page, and closing, after which the bee, its followers and the launch hive wear
// the equipped items, also after a restart. The menu's skins button opens the screen (it shows from
// level index 2).

#include "game/ui/SkinSelectButton.h"
#include "game/ui/UIPanelSkins.h"
#include "platform/graphics.h"
#include "progression_game.h"

namespace {

using VeskStudios::SkinSelectButton;
using VeskStudios::UIPanelSkins;

class SkinsScreen : public ProgressionGame {
protected:
    void OpenScreen() {
        TapUi("SkinsButton");
        Frames(2);
        ASSERT_TRUE(IsOpen());
    }
    static bool IsOpen() {
        const UIPanelSkins* panel = FindObjectOfType<UIPanelSkins>();
        return panel && panel->GetGameObject().ActiveInHierarchy();
    }
    static SkinSelectButton* Item(const std::string& name) {
        for (SkinSelectButton* button : FindObjectsOfType<SkinSelectButton>(true)) {
            if (button->Name() == name)
                return button;
        }
        ADD_FAILURE() << "no item button " << name;
        return nullptr;
    }
    // The item buttons whose selection frame is lit.
    static std::vector<std::string> Framed() {
        std::vector<std::string> lit;
        for (SkinSelectButton* button : FindObjectsOfType<SkinSelectButton>(true)) {
            if (button->Outline && button->Outline->Enabled())
                lit.push_back(button->Name());
        }
        return lit;
    }
    // A swipe from right to left across the pages: the next page.
    void SwipeToNextPage() {
        const std::optional<Vector2> centre = EventSystem::ElementCenter("ScrollSnapper");
        ASSERT_TRUE(centre);
        Swipe(*centre + Vector2(380, 0), *centre - Vector2(380, 0));
        Frames(60);
    }
};

TEST_F(SkinsScreen, WithNothingUnlockedOnlyTheDefaultItemsArePicked) {
    BootWithSave([](SaveData& save) { save.Level = 2; });  // the first unlock declined
    OpenScreen();

    for (SkinSelectButton* button : FindObjectsOfType<SkinSelectButton>(true)) {
        SCOPED_TRACE(button->Name());
        const bool locked = button->Id != 0;
        EXPECT_EQ(button->Icon->GetGameObject().ActiveSelf(), !locked);
        EXPECT_EQ(button->Question->ActiveSelf(), locked);
        EXPECT_EQ(button->CanvasGroup->Alpha(), locked ? 0.5f : 1.0f);
    }
    EXPECT_EQ(TextOf("CategoryText"), "SKINS");
    EXPECT_EQ(TextOf("DescText"), "");
    EXPECT_EQ(Framed(), (std::vector<std::string>{"SkinItem0", "HiveItem0"}));

    TapUi("SkinItem3");
    EXPECT_EQ(SaveMgr::Data->CurrentSkin, 0) << "a locked item does not react";
    EXPECT_EQ(Shown(Stage()->SkinParent.Get()), std::vector<int>{0});
    Tap({540, 960});
    Frames(3);
    EXPECT_EQ(StateName(), "MenuState") << "taps on the screen do not start the level";
}

TEST_F(SkinsScreen, EquippingSkinTwoDressesTheBeeAndItsFollowersAndSurvivesARestart) {
    BootWithSave([](SaveData& save) {
        save.Level = 2;
        save.SkinUnlocks = {2};
        save.BaseUpgrade = 2;  // two follower bees
    });
    OpenScreen();
    TapUi("SkinItem2");

    EXPECT_EQ(SaveMgr::Data->CurrentSkin, 2);
    EXPECT_EQ(TextOf("DescText"), "20% STRONGER STING");
    EXPECT_EQ(Shown(Stage()->SkinParent.Get()), std::vector<int>{2});
    EXPECT_EQ(Framed(), (std::vector<std::string>{"SkinItem2", "HiveItem0"}));

    TapUi("CloseButton");
    ASSERT_FALSE(IsOpen());
    TargetCamera* stage = Stage();
    EXPECT_TRUE(ActiveSelf(stage->TargetParent));
    EXPECT_FALSE(ActiveSelf(stage->SkinParent));
    EXPECT_FALSE(ActiveSelf(stage->HiveParent));
    EXPECT_TRUE(Shown(stage->SkinParent.Get()).empty());
    EXPECT_TRUE(Shown(stage->HiveParent.Get()).empty());
    EXPECT_EQ(Shown(&Bee()->Mesh->GetTransform()), std::vector<int>{2});

    // Launched, the bee and both followers fly in skin 2.
    const auto expectDressedInFlight = [this] {
        Tap({540, 960});
        ASSERT_TRUE(Until([] { return Bee()->Mesh->ActiveInHierarchy(); }, 120));
        EXPECT_EQ(Shown(&Bee()->Mesh->GetTransform()), std::vector<int>{2});
        const Transform& followers = *Bee()->Followers;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("follower " + std::to_string(i));
            EXPECT_TRUE(followers.GetChild(i)->GetGameObject().ActiveInHierarchy());
            EXPECT_EQ(Shown(followers.GetChild(i)), std::vector<int>{2});
        }
    };
    expectDressedInFlight();

    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(SaveMgr::Data->CurrentSkin, 2) << "the choice was saved";
    expectDressedInFlight();
}

TEST_F(SkinsScreen, TheHivesPageEquipsAHiveThatTheLaunchHiveShowsAfterClosing) {
    BootWithSave([](SaveData& save) {
        save.Level = 4;
        save.HiveUnlocks = {3};
    });
    OpenScreen();
    SwipeToNextPage();

    EXPECT_EQ(TextOf("CategoryText"), "HIVES");
    TargetCamera* stage = Stage();
    EXPECT_FALSE(ActiveSelf(stage->SkinParent));
    EXPECT_EQ(Shown(stage->HiveParent.Get()), std::vector<int>{0});
    TapUi("HiveItem3");
    EXPECT_EQ(SaveMgr::Data->CurrentHive, 3);
    EXPECT_EQ(TextOf("DescText"), "AN ICY TRAIL BEHIND YOU");
    EXPECT_EQ(Shown(stage->HiveParent.Get()), std::vector<int>{3});

    TapUi("CloseButton");
    EXPECT_EQ(Shown(Hive()->MeshParent.Get()), std::vector<int>{3});

    // Opened again, the screen starts on the skins page with the skin preview.
    OpenScreen();
    EXPECT_EQ(TextOf("CategoryText"), "SKINS");
    const std::optional<Vector2> first = EventSystem::ElementCenter("SkinItem0");
    ASSERT_TRUE(first);
    EXPECT_GT(first->x, 0) << "the skins page is in view";
    EXPECT_LT(first->x, 540);
    EXPECT_TRUE(ActiveSelf(stage->SkinParent));
    EXPECT_FALSE(ActiveSelf(stage->HiveParent));
    EXPECT_EQ(Shown(stage->SkinParent.Get()), std::vector<int>{0});
}

}  // namespace
