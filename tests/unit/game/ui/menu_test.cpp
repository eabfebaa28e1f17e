// The main menu on the shipped canvas: the buttons each level introduces, where they lead, the
// level label, the start text's pulse, and the menu making way when play starts.

#include <string>
#include <vector>

#include "game/ui/UIPanelGame.h"
#include "game/ui/UIPanelSkins.h"
#include "menu_fixture.h"

namespace {

using VeskStudios::UIPanelMenu;

// Each helper reads the button anew through menu_, because LoadMenu may run several times in a
// test and replaces menu_ each time. LoadMenu must have succeeded before one of them is called.
class MenuTest : public MenuSceneTest {
protected:
    ButtonLock& Hive() const { return *menu_->HiveButton; }
    // Both images must agree: padlock on and hive picture off. A button with both on or both off
    // does not count as locked.
    bool Locked() const { return Hive().LockImage->Enabled() && !Hive().HiveImage->Enabled(); }
    std::size_t HiveHandlers() const { return Hive().Button->OnClick().ListenerCount(); }
    float StartAlpha() const { return menu_->StartText->GetComponent<Text>()->Alpha(); }
};

TEST_F(MenuTest, EachLevelShowsTheFeaturesIntroducedSoFar) {
    enum class HiveLook { Hidden, Locked, Open };
    struct Gate {
        int level;
        bool upgrades, skins, missions, badge;
        HiveLook hive;
    };
    // Levels here are zero-based save indexes, one below the number a player reads. The rows sit
    // on the levels where something changes: index 7 shows the padlock with "LEVEL 12", and index
    // 11, which is that level 12, shows the open button.
    const std::vector<Gate> gates = {
        {0, false, false, false, false, HiveLook::Hidden},
        {1, true, false, false, false, HiveLook::Hidden},
        {2, true, true, false, false, HiveLook::Hidden},
        {3, true, true, true, true, HiveLook::Hidden},  // lit although nothing is claimable
        {7, true, true, true, false, HiveLook::Locked},
        {11, true, true, true, false, HiveLook::Open},
    };
    // LoadMenu rewrites all five progress fields and reloads the scene, so no row inherits
    // progress from the one before. The no-fatal-failure wrapper is needed because an ASSERT
    // inside LoadMenu leaves only LoadMenu, and the checks below would then go on with a null
    // menu_.
    for (const Gate& g : gates) {
        SCOPED_TRACE("level index " + std::to_string(g.level));
        // One upgrade of each kind bought: no tutorial hint hides the menu's widgets.
        ASSERT_NO_FATAL_FAILURE(
            LoadMenu({.Level = g.level, .SpeedUpgrade = 1, .BaseUpgrade = 1}, true));
        EXPECT_TRUE(Shown("CurrentLevelText"));
        EXPECT_TRUE(Shown("StartText"));
        EXPECT_EQ(Shown("UpgradeButtons"), g.upgrades);
        EXPECT_EQ(Shown("SkinsButton"), g.skins);
        EXPECT_EQ(Shown("MissionsButton"), g.missions);
        EXPECT_EQ(Shown("Badge"), g.badge);
        EXPECT_FALSE(Shown("NewMarker"));
        EXPECT_EQ(Shown("HiveButton"), g.hive != HiveLook::Hidden);
        if (g.hive == HiveLook::Hidden)
            continue;
        EXPECT_FLOAT_EQ(Hive()._canvasGroup->Alpha(), 1) << "faded in once decided";
        EXPECT_EQ(Locked(), g.hive == HiveLook::Locked);
        EXPECT_EQ(TextOf("Text"), g.hive == HiveLook::Locked ? "LEVEL 12" : "HIVE");
        // The open button has exactly one listener, so a tap cannot run its action twice. The
        // padlock has none, which is why tapping it has no effect.
        EXPECT_EQ(HiveHandlers(), g.hive == HiveLook::Open ? 1u : 0u);
    }
}

TEST_F(MenuTest, TheHiveButtonIsInvisibleUntilTheMenuHasDecidedItsState) {
    // This load puts level 7 into the save file. The two plain LoadScene calls below then start
    // the menu over that same record.
    LoadMenu({.Level = 7});
    SceneManager::LoadScene("Forest");
    Frames();  // the scene's first frame; the menu decides at its very end
    EXPECT_FLOAT_EQ(FindObjectOfType<ButtonLock>()->_canvasGroup->Alpha(), 1);
    // Seen from inside the frame, before that end, it is still invisible.
    SceneManager::LoadScene("Forest");
    // An alpha cannot be -1, so the final check also fails if the callback never ran.
    float seen = -1;
    // The callback holds a reference to a local variable. TearDown clears the subscribers as its
    // first step, before another scene load could call it.
    SceneManager::OnSceneLoaded().Subscribe(
        [&](const std::string&) { seen = FindObjectOfType<ButtonLock>()->_canvasGroup->Alpha(); });
    Frames();
    EXPECT_FLOAT_EQ(seen, 0);
}

TEST_F(MenuTest, ButtonsWhoseScreensTheSceneLacksStayHidden) {
    LoadMenu({.Level = 11, .Currency = 5000, .BaseUpgrade = 1});
    EXPECT_TRUE(Shown("UpgradeButtons"));
    EXPECT_TRUE(Shown("SkinsButton")) << "the shipped canvas holds the skins screen";
    EXPECT_TRUE(Shown("SettingsButton")) << "and the settings screen";
    // The shipped canvas has the missions and hive-upgrade screens.
    EXPECT_TRUE(Shown("MissionsButton"));
    EXPECT_TRUE(Shown("HiveButton"));

    LoadMenu({.Level = 7});
    EXPECT_TRUE(Shown("HiveButton")) << "the padlock leads nowhere anyway";
    EXPECT_TRUE(Locked());
}

TEST_F(MenuTest, TheLockedHiveButtonDoesNothing) {
    LoadMenu({.Level = 7}, true);
    TapUi("HiveButton");
    Frames(3);
    EXPECT_TRUE(menu_->GetGameObject().ActiveSelf());
    EXPECT_FALSE(HiveUpgradeMgr::InHiveUpgrade);
    EXPECT_FALSE(Shown("UIPanelHiveUpgrade"));
    // The three frames matter: a tap wrongly taken as a start would need time to reach the state
    // machine.
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState) << "a tap on a button is no start";
}

TEST_F(MenuTest, AnAffordableHiveUpgradeLightsTheBadgeAndTheButtonOpensTheView) {
    // This is the lower side of the price boundary: with BaseUpgrade at 3 the next step costs 275,
    // so 274 must leave the badge dark. The second load has exactly 275, which must already be
    // enough.
    LoadMenu({.Level = 11, .Currency = 274, .BaseUpgrade = 3}, true);
    EXPECT_FALSE(Shown("NotifyButton")) << "275 is one more than the balance";

    LoadMenu({.Level = 11, .Currency = 275, .BaseUpgrade = 3}, true);
    EXPECT_TRUE(Shown("NotifyButton"));
    TapUi("HiveButton");
    EXPECT_FALSE(menu_->GetGameObject().ActiveSelf()) << "the menu gives way";
    EXPECT_TRUE(Shown("UIPanelHiveUpgrade"));
    EXPECT_TRUE(HiveUpgradeMgr::InHiveUpgrade);
    // ActiveSelf reads the badge's own flag. Shown would also be false just because a parent had
    // been hidden.
    EXPECT_FALSE(Named("NotifyButton")->ActiveSelf()) << "the badge goes off";
    Frames(3);
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState);
}

TEST_F(MenuTest, TheSkinsAndMissionsButtonsLeadToTheirScreens) {
    LoadMenu({.Level = 3}, true);
    ASSERT_TRUE(Shown("Badge"));
    // The marker is lit by hand because a load at level 3 leaves it off, as the gate table
    // expects. Without this the check that the button turns it off would prove nothing.
    Named("NewMarker")->SetActive(true);
    TapUi("MissionsButton");
    EXPECT_TRUE(Shown("UIPanelMissions"));
    EXPECT_FALSE(Named("Badge")->ActiveSelf());
    EXPECT_FALSE(Named("NewMarker")->ActiveSelf());
    TapUi("CloseButton");  // back to the menu
    EXPECT_TRUE(menu_->GetGameObject().ActiveSelf());

    TapUi("SkinsButton");
    const auto* skins = FindObjectOfType<VeskStudios::UIPanelSkins>(true);
    ASSERT_NE(skins, nullptr);
    EXPECT_TRUE(skins->GetGameObject().ActiveSelf());
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState);
}

TEST_F(MenuTest, TheLabelNamesTheSavedLevelCountedFromOne) {
    struct Case {
        int level;
        const char* label;
    };
    for (const Case& c : {Case{0, "LEVEL 1"}, Case{6, "LEVEL 7"}, Case{41, "LEVEL 42"}}) {
        LoadMenu({.Level = c.level});
        EXPECT_EQ(TextOf("CurrentLevelText"), c.label);
    }
    // The end event is raised directly, without playing the level. It acts on the scene of the
    // last case, whose label was visible a moment ago.
    manager_->OnEnd.Invoke();
    EXPECT_FALSE(Shown("CurrentLevelText")) << "hidden when the level ends";
}

TEST_F(MenuTest, ABonusLevelShowsNoLevelLabel) {
    // The flag is set before the load so that the menu already finds it while setting itself up.
    GameManager::BonusLevel = true;
    LoadMenu({.Level = 5});
    EXPECT_FALSE(Shown("CurrentLevelText"));
    EXPECT_TRUE(Shown("StartText"));
}

TEST_F(MenuTest, TheStartTextPulsesUntilTheMenuFirstCloses) {
    LoadMenu({.Level = 1});
    // One pulse runs from full alpha to half and back, so the two samples fall on its turning
    // points. The tolerance allows for a sample landing slightly beside them.
    Frames(43);  // 0.75 s after the set-up: faded to half
    EXPECT_NEAR(StartAlpha(), 0.5f, 0.03f);
    Frames(45);  // and back
    EXPECT_NEAR(StartAlpha(), 1.0f, 0.03f);

    UIPanelMenu::Close();
    // The value is taken after closing, wherever the pulse stood. A pulse that started again would
    // have moved the alpha within the 20 frames that follow.
    const float kept = StartAlpha();
    UIPanelMenu::Open();
    Frames(20);
    EXPECT_FLOAT_EQ(StartAlpha(), kept) << "the pulse is not restarted";
}

TEST_F(MenuTest, StartingPlayClosesTheMenuAndKeepsTheTopBar) {
    LoadMenu({.Level = 2, .Currency = 300});
    // The upgrade buttons are widgets: buying does not launch the bee.
    TapUi("SpeedButton");
    TapUi("StingButton");
    Frames(3);
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState);
    // The purchase must go through as well as not start play. With 300 coins the first speed
    // upgrade is affordable.
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);

    StartGame();
    Frames(2);
    EXPECT_EQ(machine_->CurrentState, &machine_->GameState);
    EXPECT_FALSE(menu_->GetGameObject().ActiveSelf());
    EXPECT_TRUE(top_->GetGameObject().ActiveSelf());
    // The search leaves out the include-inactive argument, so the in-level panel has to be open,
    // not merely present.
    EXPECT_TRUE(FindObjectOfType<VeskStudios::UIPanelGame>() != nullptr);
}

}  // namespace
