// The tutorial hints in the real game, booted in-process: the flight hint that runs by itself when
// level 0 is played, and the two menu hints the menu state shows, with the menu widgets they hide
// and the upgrade or the hive view that brings them back.

#include <string>

#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/progression/TutorialMgr.h"
#include "game/ui/UIPanelHiveUpgrade.h"
#include "game/ui/UIPanelMenu.h"
#include "game/ui/UIPanelTop.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

// Tests tap this one point to start a level, and the last test also raycasts through it, so it has
// to stay clear of the menu's buttons.
const Vector2 kSceneSpot{540, 960};

class Tutorial : public BootedGame {
protected:
    // Dereferenced without a check, so a scene with its TutorialMgr must already be loaded. Fetch
    // it again after a scene reload, since the old reference belongs to the old scene.
    static TutorialMgr& Hints() { return *FindObjectOfType<TutorialMgr>(); }
    // Counts inactive parents too: a widget that is switched on under a hidden panel is not shown.
    // An unset reference also reads as not shown, so an EXPECT_FALSE alone does not prove that the
    // object exists.
    static bool Shown(const Ref<GameObject>& object) {
        return object && object->ActiveInHierarchy();
    }
    // Ignores alpha: a group faded to 0 on an active object still counts as shown, which is why
    // the tests read Alpha() separately.
    static bool Shown(const Ref<CanvasGroup>& group) {
        return group && group->GetGameObject().ActiveInHierarchy();
    }
    // Seconds of game time since the level started.
    double Since() const { return Time::TimeSinceStart() - started_; }
    // Needs the menu to be up. A failed ASSERT leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void StartLevel() {
        Tap(kSceneSpot);
        ASSERT_TRUE(Until([] { return StateName() == "GameState"; }));
        started_ = Time::TimeSinceStart();
    }
    // Set only by StartLevel; before that, Since() measures from time zero.
    double started_ = 0;
};

TEST_F(Tutorial, AtLevelZeroTheSteeringThenTheTargetHintShowAndTheEndIsReportedOnce) {
    ASSERT_TRUE(BootToMenu());
    TutorialMgr& hints = Hints();
    EXPECT_FALSE(Shown(hints.Panel)) << "hidden in the menu";
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    EXPECT_TRUE(Shown(hints.Panel));

    // Full alpha marks the end of the fade-in, which has to come within 0.4 s of the start while
    // the target hint is still at 0.
    ASSERT_TRUE(Until([&] { return hints.MovementPanel->Alpha() >= 1.0f; }));
    EXPECT_LT(Since(), 0.4);
    EXPECT_FLOAT_EQ(hints.TargetPanel->Alpha(), 0);
    const Animator* steering = hints.MovementPanel->GetComponent<Animator>();
    ASSERT_NE(steering, nullptr);
    EXPECT_TRUE(steering->Enabled());

    ASSERT_TRUE(Until([&] { return !Shown(hints.MovementPanel); }, 400));
    // The two hints share the time evenly: steering is gone at about 2.75 s and the whole panel at
    // 2 * 2.75 = 5.5 s.
    EXPECT_NEAR(Since(), 2.75, 0.1);
    EXPECT_FALSE(steering->Enabled());
    ASSERT_TRUE(Until([&] { return hints.TargetPanel->Alpha() >= 1.0f; }));

    ASSERT_TRUE(Until([&] { return !Shown(hints.Panel); }, 400));
    EXPECT_NEAR(Since(), 5.5, 0.1);
    EXPECT_FALSE(Shown(hints.TargetPanel));
    EXPECT_EQ(Progressions("complete"), 1);
    // Another 300 frames, 5 s at 60 per second, give a repeated report time to appear.
    Frames(300);
    EXPECT_EQ(Progressions("complete"), 1) << "reported once";
}

TEST_F(Tutorial, LaterLevelsFlyWithoutTheHint) {
    ASSERT_TRUE(BootToMenu());
    SaveMgr::Data->Level = 1;
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    // 400 frames are about 6.7 s at 60 per second, longer than the 5.5 s the hint takes at level
    // 0, so a late completion report would be counted too.
    Frames(400);
    EXPECT_FALSE(Shown(Hints().Panel));
    EXPECT_EQ(Progressions("complete"), 0);
}

// The menu of a level the player has reached, with the upgrades bought so far: the level scene
// loaded again over the saved record, as the next level's scene is after a win.
class MenuHints : public Tutorial {
protected:
    void MenuAt(int level, int speedUpgrade, int hiveUpgrade) {
        ASSERT_TRUE(BootToMenu());
        SaveData& save = *SaveMgr::Data;
        save.Level = level;
        save.SpeedUpgrade = speedUpgrade;
        save.BaseUpgrade = hiveUpgrade;
        save.Currency = 1000;
        SaveMgr::Save();
        // BootToMenu already left a machine in MenuState, so the state check alone could pass
        // before the reload happens. This reference turns empty when the old scene's machine is
        // destroyed, and the wait requires that first.
        const Ref<GameStateMgr> old(Machine());
        LevelLoader::Instance()->ReloadLevel();
        ASSERT_TRUE(Until([&] {
            const GameStateMgr* machine = Machine();
            return !old && machine && machine->CurrentState == &machine->MenuState &&
                   !machine->InTransition;
        }));
        Frames(2);
    }
    // Start text, skins button, missions button and upgrade buttons: 1 where shown.
    static std::string Widgets() {
        // The digits follow the order of the list below: "1001" means start text and upgrade
        // buttons shown, skins and missions hidden.
        const TutorialMgr& h = Hints();
        std::string shown;
        for (const Ref<GameObject>* widget :
             {&h.StartText, &h.SkinsButton, &h.MissionButton, &h.UpgradeButtons})
            shown += Shown(*widget) ? "1" : "0";
        return shown;
    }
    static bool TopBar() {
        // The search includes inactive objects, so a hidden bar is still found and its own active
        // flag decides the result.
        const auto* top = FindObjectOfType<VeskStudios::UIPanelTop>(true);
        return top && top->GetGameObject().ActiveSelf();
    }
};

// Compares addresses, not names: the hints must switch the very objects the menu uses, or
// Widgets() would report on the wrong ones.
TEST_F(MenuHints, TheMenuHintsAreTheMenusOwnWidgets) {
    ASSERT_TRUE(BootToMenu());
    const TutorialMgr& hints = Hints();
    const auto* menu = FindObjectOfType<VeskStudios::UIPanelMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(hints.StartText.Get(), &menu->StartText->GetGameObject());
    EXPECT_EQ(hints.SkinsButton.Get(), &menu->SkinsButton->GetGameObject());
    EXPECT_EQ(hints.MissionButton.Get(), &menu->MissionsButton->GetGameObject());
    EXPECT_EQ(hints.UpgradeButtons.Get(), menu->UpgradeButtons.Get());
}

TEST_F(MenuHints, AtLevelOneWithoutUpgradesTheUpgradeHintShowsUntilTheFreeFirstUpgrade) {
    ASSERT_NO_FATAL_FAILURE(MenuAt(1, 0, 0));
    TutorialMgr& hints = Hints();
    EXPECT_TRUE(Shown(hints.UpgradePanel));
    EXPECT_EQ(Widgets(), "0001") << "start text, skins and missions hidden; upgrades stay";
    EXPECT_FALSE(TopBar());

    TapUi("SpeedButton");  // the first level of every track is free
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);
    EXPECT_FALSE(Shown(hints.UpgradePanel));
    EXPECT_EQ(Widgets(), "1001") << "the start text is back; skins and missions wait for level 2";
    EXPECT_TRUE(TopBar());
    // A second purchase, on another track, checks that the hint's ending does not run again or
    // alter the widgets.
    TapUi("StingButton");
    EXPECT_EQ(Widgets(), "1001") << "later upgrades change nothing more";
    EXPECT_EQ(StateName(), "MenuState");
}

TEST_F(MenuHints, NoUpgradeHintOnceASpeedUpgradeWasBought) {
    ASSERT_NO_FATAL_FAILURE(MenuAt(1, 1, 0));
    EXPECT_FALSE(Shown(Hints().UpgradePanel));
    EXPECT_EQ(Widgets(), "1001");
    EXPECT_TRUE(TopBar());
}

TEST_F(MenuHints, AtLevelElevenTheHiveHintShowsUntilTheHiveViewOpens) {
    ASSERT_NO_FATAL_FAILURE(MenuAt(11, 3, 0));
    TutorialMgr& hints = Hints();
    EXPECT_TRUE(Shown(hints.HiveTutorial));
    EXPECT_EQ(Widgets(), "0000") << "only the hive button stays";
    EXPECT_FALSE(TopBar());

    TapUi("HiveButton");
    EXPECT_FALSE(Shown(hints.HiveTutorial));
    // This search leaves out inactive objects, so a result means the view is open.
    EXPECT_TRUE(FindObjectOfType<VeskStudios::UIPanelHiveUpgrade>() != nullptr) << "the view";
    EXPECT_TRUE(TopBar());
    TapUi("CloseButton");  // back from the hive view
    Frames(30);
    // Level 11 is past level 2, where skins and missions start to show, so all four widgets return
    // here, unlike the "1001" at level 1.
    EXPECT_EQ(Widgets(), "1111");
    EXPECT_EQ(StateName(), "MenuState");
}

TEST_F(MenuHints, TheHintsCatchNoTaps) {
    ASSERT_TRUE(BootToMenu());
    TutorialMgr& hints = Hints();
    // Switches on both menu hints and the flight panel together, so one raycast covers them all.
    hints.ShowUpgradeTutorial();
    hints.ShowHiveTutorial();
    hints.Panel->SetActive(true);
    Frame();
    // The loop also passes when nothing is hit; the tap after it shows that input really reaches
    // the scene.
    for (const RaycastResult& hit : EventSystem::RaycastAll(kSceneSpot))
        EXPECT_FALSE(hit.Target->GetTransform().IsChildOf(hints.GetTransform()))
            << hit.Target->Name();
    Tap(kSceneSpot);
    Frame();
    EXPECT_EQ(StateName(), "GameState") << "a tap beside the hints starts the level";
}

}  // namespace
