// The tutorial hints in the real game, booted in-process: the flight hint that runs by itself when
// level 0 is played, and the two menu hints with the widgets they hide and bring back.

#include <string>

#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/progression/TutorialMgr.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

const Vector2 kSceneSpot{540, 960};

class Tutorial : public BootedGame {
protected:
    static TutorialMgr& Hints() { return *FindObjectOfType<TutorialMgr>(); }
    static bool Shown(const Ref<GameObject>& object) {
        return object && object->ActiveInHierarchy();
    }
    static bool Shown(const Ref<CanvasGroup>& group) {
        return group && group->GetGameObject().ActiveInHierarchy();
    }
    // Seconds of game time since the level started.
    double Since() const { return Time::TimeSinceStart() - started_; }
    void StartLevel() {
        Tap(kSceneSpot);
        ASSERT_TRUE(Until([] { return StateName() == "GameState"; }));
        started_ = Time::TimeSinceStart();
    }
    double started_ = 0;
};

TEST_F(Tutorial, AtLevelZeroTheSteeringThenTheTargetHintShowAndTheEndIsReportedOnce) {
    ASSERT_TRUE(BootToMenu());
    TutorialMgr& hints = Hints();
    EXPECT_FALSE(Shown(hints.Panel)) << "hidden in the menu";
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    EXPECT_TRUE(Shown(hints.Panel));

    ASSERT_TRUE(Until([&] { return hints.MovementPanel->Alpha() >= 1.0f; }));
    EXPECT_LT(Since(), 0.4);
    EXPECT_FLOAT_EQ(hints.TargetPanel->Alpha(), 0);
    const Animator* steering = hints.MovementPanel->GetComponent<Animator>();
    ASSERT_NE(steering, nullptr);
    EXPECT_TRUE(steering->Enabled());

    ASSERT_TRUE(Until([&] { return !Shown(hints.MovementPanel); }, 400));
    EXPECT_NEAR(Since(), 2.75, 0.1);
    EXPECT_FALSE(steering->Enabled());
    ASSERT_TRUE(Until([&] { return hints.TargetPanel->Alpha() >= 1.0f; }));

    ASSERT_TRUE(Until([&] { return !Shown(hints.Panel); }, 400));
    EXPECT_NEAR(Since(), 5.5, 0.1);
    EXPECT_FALSE(Shown(hints.TargetPanel));
    EXPECT_EQ(Progressions("complete"), 1);
    Frames(300);
    EXPECT_EQ(Progressions("complete"), 1) << "reported once";
}

TEST_F(Tutorial, LaterLevelsFlyWithoutTheHint) {
    ASSERT_TRUE(BootToMenu());
    SaveMgr::Data->Level = 1;
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    Frames(400);
    EXPECT_FALSE(Shown(Hints().Panel));
    EXPECT_EQ(Progressions("complete"), 0);
}

// The menu widgets the hints hide: stand-ins on the canvas, in place of the menu's own.
class MenuHints : public Tutorial {
protected:
    void SetUp() override {
        Tutorial::SetUp();
        ASSERT_TRUE(BootToMenu());
        TutorialMgr& hints = Hints();
        hints.StartText = GameObject::Find("TapToPlay");
        hints.SkinsButton = GameObject::Create("SkinsButton");
        hints.MissionButton = GameObject::Create("MissionsButton");
        hints.UpgradeButtons = GameObject::Create("UpgradeButtons");
    }
    static std::string Widgets() {
        const TutorialMgr& h = Hints();
        std::string shown;
        for (const Ref<GameObject>* widget :
             {&h.StartText, &h.SkinsButton, &h.MissionButton, &h.UpgradeButtons})
            shown += Shown(*widget) ? "1" : "0";
        return shown;
    }
};

TEST_F(MenuHints, TheUpgradeHintStaysUntilTheFirstUpgradeAndHidesTheOtherWidgets) {
    TutorialMgr& hints = Hints();
    hints.ShowUpgradeTutorial();
    EXPECT_TRUE(Shown(hints.UpgradePanel));
    EXPECT_EQ(Widgets(), "0001") << "start text, skins and missions hidden; upgrades stay";

    GameManager& manager = *FindObjectOfType<GameManager>();
    manager.GiveUpgrade(UpgradeType::Bonus);
    EXPECT_FALSE(Shown(hints.UpgradePanel));
    EXPECT_EQ(Widgets(), "1001") << "the start text is back";
    manager.GiveUpgrade(UpgradeType::Energy);
    EXPECT_EQ(Widgets(), "1001");
}

TEST_F(MenuHints, TheHiveHintHidesEverythingButTheHiveButtonUntilTheHiveViewOpens) {
    TutorialMgr& hints = Hints();
    hints.ShowHiveTutorial();
    EXPECT_TRUE(Shown(hints.HiveTutorial));
    EXPECT_EQ(Widgets(), "0000");
    hints.CloseHiveUpgrade();
    EXPECT_FALSE(Shown(hints.HiveTutorial));
    EXPECT_EQ(Widgets(), "1111");
}

TEST_F(MenuHints, TheHintsCatchNoTaps) {
    TutorialMgr& hints = Hints();
    hints.ShowUpgradeTutorial();
    hints.ShowHiveTutorial();
    hints.Panel->SetActive(true);
    Frame();
    for (const RaycastResult& hit : EventSystem::RaycastAll(kSceneSpot))
        EXPECT_FALSE(hit.Target->GetTransform().IsChildOf(hints.GetTransform()))
            << hit.Target->Name();
    Tap(kSceneSpot);
    Frame();
    EXPECT_EQ(StateName(), "GameState") << "a tap beside the hints starts the level";
}

}  // namespace
