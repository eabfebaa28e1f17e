// The overlay of the hive upgrade view in the real game, booted in-process: the popup after each
// of the first five hive upgrades while it is open, and what closing it does.

#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/level/EffectMgr.h"
#include "game/ui/UIPanelHiveUpgrade.h"
#include "game/ui/UIPanelMenu.h"
#include "platform/graphics.h"
#include "platform/graphics_post.h"

namespace {

using VeskStudios::UIPanelHiveUpgrade;

// The fixture boots to the menu before looking up the panel, its popup animator and the game
// manager, since these belong to the loaded scene.
class HiveUpgradeScreen : public BootedGame {
protected:
    void SetUp() override {
        BootedGame::SetUp();
        ASSERT_TRUE(BootToMenu());
        // The argument includes inactive objects, as the panel is still closed here.
        panel_ = FindObjectOfType<UIPanelHiveUpgrade>(true);
        ASSERT_NE(panel_, nullptr);
        ASSERT_TRUE(panel_->PopupText);
        popup_ = panel_->PopupText->GetComponent<Animator>();
        ASSERT_NE(popup_, nullptr);
        manager_ = FindObjectOfType<GameManager>();
    }
    bool PopupShown() const { return panel_->PopupText->GetGameObject().ActiveInHierarchy(); }

    UIPanelHiveUpgrade* panel_ = nullptr;
    const Animator* popup_ = nullptr;
    GameManager* manager_ = nullptr;
};

TEST_F(HiveUpgradeScreen, ThePopupPlaysAfterHiveUpgradesOneToFiveAndNotAfterTheSixth) {
    UIPanelHiveUpgrade::Open();
    EXPECT_FALSE(PopupShown());
    for (int upgrade = 1; upgrade <= 6; ++upgrade) {
        SCOPED_TRACE(upgrade);
        // The counter runs on across rounds, so each round compares against a fresh snapshot.
        const int entered = popup_->StatesEntered();
        manager_->GiveUpgrade(UpgradeType::Hive);
        EXPECT_EQ(SaveMgr::Data->BaseUpgrade, upgrade);
        // The sixth upgrade still raises BaseUpgrade to 6 but must leave the popup hidden and its
        // animator untouched.
        const bool expected = upgrade <= 5;
        EXPECT_EQ(PopupShown(), expected);
        EXPECT_EQ(popup_->StatesEntered() > entered, expected);
        if (expected) {
            EXPECT_EQ(popup_->CurrentState(), "Show");
        }
        // Without this wait, the popup of round five could still be showing when round six expects
        // none.
        Frames(120);  // the popup has gone again
        EXPECT_FALSE(PopupShown());
    }
}

TEST_F(HiveUpgradeScreen, ClosingStopsThePopupAndBringsTheMenuBlurBack) {
    EffectMgr::Instance()->ToggleGameDepth(true);  // the hive close-up's blur
    UIPanelHiveUpgrade::Open();
    // If the second call added another listener and closing removed just one, the upgrade after
    // the close would push the count past `played`.
    UIPanelHiveUpgrade::Open();  // opened twice: still one listener
    const int entered = popup_->StatesEntered();
    manager_->GiveUpgrade(UpgradeType::Hive);
    const int played = popup_->StatesEntered();
    EXPECT_GT(played, entered);

    TapUi("CloseButton");
    EXPECT_FALSE(panel_->GetGameObject().ActiveSelf());
    const ::DepthOfField* blur = EffectMgr::Instance()->DepthOfField;
    ASSERT_NE(blur, nullptr);
    EXPECT_TRUE(blur->Active);
    EXPECT_FLOAT_EQ(blur->FocusDistance, 3) << "the menu preset";
    manager_->GiveUpgrade(UpgradeType::Hive);
    EXPECT_EQ(popup_->StatesEntered(), played) << "no longer listening";
    EXPECT_EQ(StateName(), "MenuState") << "the close tap does not start the level";
}

TEST_F(HiveUpgradeScreen, TheHiveViewOfLevelTwelveSellsHiveUpgradesAndCelebratesThem) {
    // Levels are saved counting from 0, so 11 is level twelve.
    SaveMgr::Data->Level = 11;
    SaveMgr::Data->BaseUpgrade = 1;  // no hive hint
    SaveMgr::Data->Currency = 100;
    SaveMgr::Save();
    // The old machine may also sit in MenuState, so the wait first requires this reference to turn
    // null, which shows that the reload has replaced it.
    const Ref<GameStateMgr> old(Machine());
    LevelLoader::Instance()->ReloadLevel();
    ASSERT_TRUE(Until([&] {
        return !old && Machine() && Machine()->CurrentState == &Machine()->MenuState &&
               !Machine()->InTransition;
    }));
    Frames(2);
    TapUi("HiveButton");
    Frames(30);
    // Looked up again because the reload replaced the scene's objects; popup_ and manager_ still
    // point to the old ones and must not be used from here on. Without the argument only an active
    // panel is found, so a result means it is open.
    panel_ = FindObjectOfType<UIPanelHiveUpgrade>();
    ASSERT_NE(panel_, nullptr) << "the hive view's overlay is open";
    TapUi("HiveUpgradeButton");
    EXPECT_EQ(SaveMgr::Data->BaseUpgrade, 2);
    // 100 - 75 = 25, so the purchase was charged exactly once.
    EXPECT_EQ(SaveMgr::Data->Currency, 25) << "hive level 2 costs 75";
    EXPECT_TRUE(panel_->PopupText->GetGameObject().ActiveInHierarchy());
    TapUi("CloseButton");
    Frames(30);
    EXPECT_TRUE(FindObjectOfType<VeskStudios::UIPanelMenu>() != nullptr) << "back in the menu";
}

}  // namespace
