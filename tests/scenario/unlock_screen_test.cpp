// The unlock offer on the shipped level scene: the item drawn by the unlock rules shown with its
// title, model and description; the way out only after 3 s; declining keeps the owned and equipped
// items, on disk too; the reward grants and equips the item. Some tests open the offer directly,
// after the availability check the win screen makes; others win the level and let the win screen
// fill the bar, hand over to the offer and wait for it, or show no bar once everything is owned.

#include "engine/sdk/local_ads.h"
#include "game/progression/UnlockMgr.h"
#include "game/ui/UIPanelUnlock.h"
#include "game/ui/UIPanelWin.h"
#include "platform/ui.h"
#include "progression_game.h"

namespace {

using VeskStudios::UIPanelUnlock;
using VeskStudios::UIPanelWin;

class UnlockScreen : public ProgressionGame {
protected:
    // The offer as the win screen makes it: the availability check, then the screen.
    void OpenOffer() {
        ASSERT_TRUE(UnlockMgr::Instance()->UnlocksAvailable());
        UIPanelUnlock::Open();
        Frame();
        ASSERT_TRUE(Open());
    }
    static bool Open() {
        const UIPanelUnlock* panel = FindObjectOfType<UIPanelUnlock>();
        return panel && panel->GetGameObject().ActiveInHierarchy();
    }
    // Starts the level and wins it at once; the win screen opens.
    UIPanelWin* WinTheLevel() {
        Tap({540, 960});
        Frames(60);
        FindObjectOfType<GameManager>()->EndLevel(true);
        EXPECT_TRUE(Until([] { return FindObjectOfType<UIPanelWin>() != nullptr; }, 300));
        return FindObjectOfType<UIPanelWin>();
    }
};

TEST_F(UnlockScreen, AfterTheSecondWinSkinTwoIsOfferedAndDecliningKeepsTheItems) {
    BootWithSave(
        [](SaveData& save) {
            save.Level = 2;  // two levels won
            save.HiveUnlocks = {1};
            save.CurrentHive = 1;
        },
        [] { LocalAdNetwork::Instance().SetFill(false); });
    OpenOffer();

    EXPECT_EQ(TextOf("UnlockText"), "SKIN UNLOCKED");
    EXPECT_EQ(TextOf("DescText"), "20% STRONGER STING");
    TargetCamera* stage = Stage();
    EXPECT_FALSE(ActiveSelf(stage->TargetParent));
    EXPECT_TRUE(ActiveSelf(stage->SkinParent));
    EXPECT_EQ(Shown(stage->SkinParent.Get()), std::vector<int>{2});
    EXPECT_FALSE(Tappable("ClaimButton")) << "no claim without a rewarded advertisement";

    Frames(170);  // a little under 3 s
    EXPECT_FALSE(Tappable("CloseButton")) << "the way out comes only after 3 s";
    Frames(20);
    ASSERT_TRUE(Tappable("CloseButton"));
    TapUi("CloseButton");

    EXPECT_FALSE(Open());
    const auto unchanged = [](const SaveData& save) {
        EXPECT_TRUE(save.SkinUnlocks.empty());
        EXPECT_EQ(save.HiveUnlocks, std::vector<int>{1});
        EXPECT_EQ(save.CurrentSkin, 0);
        EXPECT_EQ(save.CurrentHive, 1);
    };
    unchanged(*SaveMgr::Data);
    Restart();
    ASSERT_TRUE(SaveMgr::Data);
    unchanged(*SaveMgr::Data);
}

TEST_F(UnlockScreen, AHiveOnOfferShowsItsModelAndUpperCasedDescription) {
    BootWithSave([](SaveData& save) {
        save.Level = 12;
        save.SkinUnlocks = {1, 2, 3, 4, 5};
        save.HiveUnlocks = {1, 3, 4, 5};  // hive 2 is all that is left
    });
    OpenOffer();

    EXPECT_EQ(TextOf("UnlockText"), "HIVE UNLOCKED");
    EXPECT_EQ(TextOf("DescText"), "10% STRONGER STING");
    TargetCamera* stage = Stage();
    EXPECT_FALSE(ActiveSelf(stage->TargetParent));
    EXPECT_FALSE(ActiveSelf(stage->SkinParent));
    EXPECT_TRUE(ActiveSelf(stage->HiveParent));
    EXPECT_EQ(Shown(stage->HiveParent.Get()), std::vector<int>{2});
}

TEST_F(UnlockScreen, TheRewardGrantsAndEquipsTheItemOnOfferAndCloses) {
    BootWithSave([](SaveData& save) { save.Level = 2; });
    OpenOffer();
    FindObjectOfType<UIPanelUnlock>()->RV_GiveUnlock();
    Frame();

    EXPECT_FALSE(Open());
    Restart();
    ASSERT_TRUE(SaveMgr::Data);
    EXPECT_EQ(SaveMgr::Data->SkinUnlocks, std::vector<int>{2});
    EXPECT_EQ(SaveMgr::Data->CurrentSkin, 2);
}

// Through the local ad network: the claim asks for the rewarded ad "unlock"; an ad closed early
// grants nothing and leaves the offer up, a completed one grants the item and closes the screen.
TEST_F(UnlockScreen, TheClaimIsPaidForByTheRewardedAdUnlock) {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    BootWithSave([](SaveData& save) { save.Level = 2; });
    network.Config().RewardedSeconds = 1;
    Frames(90);  // the ad SDK starts and a rewarded ad loads
    OpenOffer();
    const UIPanelUnlock* panel = FindObjectOfType<UIPanelUnlock>();
    ASSERT_TRUE(panel->ClaimButton);
    ASSERT_TRUE(panel->ClaimButton->GetGameObject().ActiveInHierarchy());

    network.SetNextOutcome(LocalAdOutcome::Close);
    TapUi("ClaimButton");
    Frames(120);
    ASSERT_FALSE(network.Requests().empty());
    EXPECT_EQ(network.Requests().back().Placement, "unlock");
    EXPECT_EQ(network.Requests().back().Outcome, "closed");
    EXPECT_TRUE(Open()) << "the offer stays; the claim can be pressed again";
    EXPECT_TRUE(SaveMgr::Data->SkinUnlocks.empty());

    Frames(90);  // the next rewarded ad loads
    TapUi("ClaimButton");
    ASSERT_TRUE(Until([] { return !Open(); }, 600));
    EXPECT_EQ(network.Requests().back().Outcome, "complete");
    EXPECT_EQ(SaveMgr::Data->SkinUnlocks, std::vector<int>{2});
    EXPECT_EQ(SaveMgr::Data->CurrentSkin, 2);
}

TEST_F(UnlockScreen, AFullBarHandsOverToTheOfferAndTheWinScreenWaitsUnseen) {
    BootWithSave([](SaveData& save) {
        save.Level = 6;
        save.SkinUnlocks = {1, 2, 3};
        save.HiveUnlocks = {1, 2, 3};  // six items: a quarter per win
        save.UnlockProgress = 0.9f;
    });
    UIPanelWin* win = WinTheLevel();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(Until([] { return Open(); }, 400)) << "0.9 and a quarter fill the bar";
    EXPECT_EQ(SaveMgr::Data->UnlockProgress, 0.0f);
    EXPECT_EQ(win->UnlockPercentText->GetText(), "100%");
    EXPECT_EQ(win->CanvasGroup->Alpha(), 0.0f) << "the win screen is hidden behind the offer";

    Frames(600);  // the win screen waits as long as the offer stays
    EXPECT_TRUE(Open());
    EXPECT_FALSE(win->NextButton->GetGameObject().ActiveSelf());
    TapUi("CloseButton");
    EXPECT_EQ(win->CanvasGroup->Alpha(), 1.0f);
    ASSERT_TRUE(Until([&] { return win->NextButton->GetGameObject().ActiveSelf(); }, 90));
    EXPECT_EQ(SaveMgr::Data->SkinUnlocks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SaveMgr::Data->HiveUnlocks, (std::vector<int>{1, 2, 3}));
}

TEST_F(UnlockScreen, WithEverythingOwnedTheWinScreenShowsNoBar) {
    BootWithSave([](SaveData& save) {
        save.Level = 30;
        save.SkinUnlocks = {1, 2, 3, 4, 5};
        save.HiveUnlocks = {1, 2, 3, 4, 5};
        save.UnlockProgress = 0.3f;
    });
    UIPanelWin* win = WinTheLevel();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(Until([&] { return win->NextButton->GetGameObject().ActiveSelf(); }, 400));
    EXPECT_FALSE(win->UnlockPanel->ActiveSelf());
    EXPECT_FALSE(Open());
    EXPECT_EQ(SaveMgr::Data->UnlockProgress, 0.3f);
}

}  // namespace
