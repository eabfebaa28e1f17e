// The VIP offer, the key chest and the free-the-bees bonus level on the shipped level scenes, with
// the local ad network. The VIP offer opens over the menu of a level that hides a VIP; accepted
// for the rewarded ad "vip" the VIP joins the level and a won level pays the VIP bonus and counts
// for the VIP mission; declined, it stays hidden, does not count, and the level can still be won.
// The third key of a level opens the key chest before the win screen: the keys are used up either
// way, the claim pays twice the bonus reward for the rewarded ad "keys". In the Yard, "FREE THE
// BEES" ends as won after its last cage has gone off.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sdk/analytics_local.h"
#include "engine/sdk/local_ads.h"
#include "game/flow/LevelLoader.h"
#include "game/level/BonusLevelMgr.h"
#include "game/level/Enemy.h"
#include "game/level/Explode.h"
#include "game/level/PlayerController.h"
#include "game/ui/UIPanelBonusLevel.h"
#include "game/ui/UIPanelCollectKey.h"
#include "game/ui/UIPanelGame.h"
#include "game/ui/UIPanelMenu.h"
#include "game/ui/UIPanelVIP.h"
#include "game/ui/UIPanelWin.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "progression_game.h"

namespace {

using VeskStudios::UIPanelBonusLevel;
using VeskStudios::UIPanelCollectKey;
using VeskStudios::UIPanelMenu;
using VeskStudios::UIPanelVIP;
using VeskStudios::UIPanelWin;

template <class T>
bool IsOpen() {
    const T* panel = FindObjectOfType<T>();
    return panel && panel->GetGameObject().ActiveInHierarchy();
}

int CustomEvents(const std::string& name, const std::string& text) {
    int count = 0;
    for (const Json& event : LocalAnalytics::Instance().Events()) {
        if (event.value("service", "") == "product_analytics" && event.value("name", "") == name &&
            (text.empty() || event.value("text", "") == text))
            ++count;
    }
    return count;
}

int MissionProgress(int id) {
    for (const PlayerMissionData& mission : SaveMgr::Data->PlayerMissionData) {
        if (mission.Id == id)
            return mission.Progress;
    }
    return -1;
}

constexpr int kVipMission = 2;    // "STING A VIP"
constexpr int kBonusMission = 4;  // a bonus level played

class RewardOffers : public ProgressionGame {
protected:
    // The game manager's flags (bonus level, VIP level) carry over scene loads, so also tests.
    void SetUp() override {
        ProgressionGame::SetUp();
        GameManager::ResetStaticFlags();
    }
    void TearDown() override {
        ProgressionGame::TearDown();
        GameManager::ResetStaticFlags();
    }

    // Boots at level `level` with a rewarded ad of a second loaded, the missions given and
    // `keys` keys held.
    void BootAt(int level, int keys = 0) {
        BootWithSave(
            [level, keys](SaveData& save) {
                save.Level = level;
                save.KeysCollected = keys;
                save.PlayerMissionData = {
                    {kVipMission, 0, false}, {kBonusMission, 0, false}, {0, 0, false}};
            },
            [] { LocalAdNetwork::Instance().Config().RewardedSeconds = 1; });
        Frames(60);  // the ad SDK starts and a rewarded ad loads
    }

    static GameManager* Manager() { return FindObjectOfType<GameManager>(); }
    // The portraits the preview stage shows (its last child is the ragdoll, not a portrait).
    static std::vector<int> Portraits() {
        std::vector<int> shown = Shown(Stage()->TargetParent.Get());
        const int last = Stage()->TargetParent->ChildCount() - 1;
        std::erase(shown, last);
        return shown;
    }

    // What the bee's sting does, person by person, to every living person of the level.
    void StingEveryone() {
        GameManager* manager = Manager();
        ASSERT_NE(manager, nullptr);
        for (int guard = 0; guard < 64 && !manager->FinalSting(0); ++guard) {
            Target* next = manager->CurrentTarget.Get();
            ASSERT_NE(next, nullptr);
            next->IsDead = true;
            manager->EliminateTarget(next);
            Frames(2);
        }
    }
    void StartLevel() {
        Tap({540, 960});
        ASSERT_TRUE(Until([] { return StateName() == "GameState"; }, 60));
        Frames(30);
    }
    int WinAndGetReward() {
        const int before = SaveMgr::Data->Currency;
        StingEveryone();
        EXPECT_TRUE(Until([] { return IsOpen<UIPanelWin>(); }, 400));
        Frames(240);  // the reward is paid 1.35 s into the win screen
        return SaveMgr::Data->Currency - before;
    }
};

TEST_F(RewardOffers, ALevelWithoutAVipNeverOffersOne) {
    BootAt(5);
    Frames(180);
    EXPECT_FALSE(IsOpen<UIPanelVIP>());
    EXPECT_FALSE(GameManager::VIPLevel);
    EXPECT_TRUE(IsOpen<UIPanelMenu>());
}

TEST_F(RewardOffers, TheAcceptedVipJoinsTheLevelAndItsWinPaysTheBonus) {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    BootAt(6);  // the first level with a VIP; bonus reward 100
    ASSERT_TRUE(Until([] { return IsOpen<UIPanelVIP>(); }, 60));
    Frames(20);
    EXPECT_FALSE(IsOpen<UIPanelMenu>()) << "the level cannot be started from the menu";
    EXPECT_EQ(TextOf("RewardText"), "+150 <sprite=0>");
    GameManager* manager = Manager();
    ASSERT_TRUE(manager->VIPTarget);
    EXPECT_FALSE(manager->VIPTarget->ActiveSelf()) << "the VIP hides until it is unlocked";
    const int people = manager->AllTargetsCount;
    const Target::Types vipType = manager->VIPTarget->GetComponent<Target>()->Type;
    EXPECT_EQ(Portraits(), std::vector<int>{static_cast<int>(vipType)});
    ASSERT_TRUE(Tappable("AcceptButton"));

    // An ad closed early grants nothing and leaves the offer.
    network.SetNextOutcome(LocalAdOutcome::Close);
    TapUi("AcceptButton");
    Frames(120);
    EXPECT_EQ(network.Requests().back().Placement, "vip");
    EXPECT_EQ(network.Requests().back().Outcome, "closed");
    EXPECT_TRUE(IsOpen<UIPanelVIP>());
    EXPECT_FALSE(GameManager::VIPLevel);

    ASSERT_TRUE(Until([] { return Tappable("AcceptButton"); }, 120));
    TapUi("AcceptButton");
    ASSERT_TRUE(Until([] { return !IsOpen<UIPanelVIP>(); }, 200));
    EXPECT_TRUE(GameManager::VIPLevel);
    EXPECT_TRUE(manager->VIPTarget->ActiveSelf());
    EXPECT_EQ(manager->AllTargetsCount, people);
    EXPECT_TRUE(IsOpen<UIPanelMenu>());
    EXPECT_FALSE(IsOpen<VeskStudios::UIPanelGame>()) << "the in-level screen waits for play";

    StartLevel();
    EXPECT_TRUE(IsOpen<VeskStudios::UIPanelGame>());
    EXPECT_EQ(WinAndGetReward(), 10 * people + 10 + 150);
    EXPECT_EQ(MissionProgress(kVipMission), 1);
}

TEST_F(RewardOffers, TheDeclinedVipStaysOutAndTheLevelCanStillBeWon) {
    BootWithSave([](SaveData& save) {  // the offer opens with the level
        save.Level = 6;
        save.PlayerMissionData = {{kVipMission, 0, false}};
    });
    ASSERT_TRUE(IsOpen<UIPanelVIP>());
    GameManager* manager = Manager();
    const int people = manager->AllTargetsCount;
    // Were the VIP the current target, declining must send the player after someone else.
    manager->CurrentTarget = manager->VIPTarget->GetComponent<Target>();

    Frames(120);  // the decline comes 0.25 s and 2 s after the end of the level's first frame
    EXPECT_FALSE(Tappable("CloseButton")) << "no way out for 2.25 s";
    Frames(25);
    ASSERT_TRUE(Tappable("CloseButton"));
    TapUi("CloseButton");
    ASSERT_TRUE(Until([] { return !IsOpen<UIPanelVIP>(); }, 30));

    EXPECT_FALSE(GameManager::VIPLevel);
    EXPECT_FALSE(manager->VIPTarget->ActiveSelf());
    EXPECT_EQ(manager->AllTargetsCount, people - 1);
    ASSERT_TRUE(manager->CurrentTarget);
    EXPECT_NE(&manager->CurrentTarget->GetGameObject(), manager->VIPTarget.Get());
    EXPECT_TRUE(IsOpen<UIPanelMenu>());
    EXPECT_EQ(Portraits(), std::vector<int>{static_cast<int>(manager->CurrentTarget->Type)});

    StartLevel();
    EXPECT_EQ(WinAndGetReward(), 10 * (people - 1) + 10);
    EXPECT_EQ(MissionProgress(kVipMission), 0);
}

// Keys held and the level's keys, as the key's collection counts them.
class KeyChest : public RewardOffers {
protected:
    // Starts the level at index 2 with two keys held, collects a third and wins.
    UIPanelCollectKey* CollectTheThirdKeyAndWin() {
        BootAt(2, 2);
        StartLevel();
        Manager()->CollectKey();
        EXPECT_TRUE(Manager()->GiveKeyUnlock);
        StingEveryone();
        EXPECT_TRUE(Until([] { return IsOpen<UIPanelCollectKey>(); }, 400));
        return FindObjectOfType<UIPanelCollectKey>();
    }
};

TEST_F(KeyChest, OpeningTheChestUsesTheKeysUpAtOnce) {
    UIPanelCollectKey* chest = CollectTheThirdKeyAndWin();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 0) << "the keys are used up on opening";
    Restart();
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 0) << "and that is saved";
}

TEST_F(KeyChest, ClaimingOpensTheChestAndClosingGoesOnToTheWinScreen) {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    UIPanelCollectKey* chest = CollectTheThirdKeyAndWin();
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(ActiveSelf(Stage()->KeyParent));
    EXPECT_FALSE(ActiveSelf(Stage()->TargetParent));
    const int before = SaveMgr::Data->Currency;

    Frames(100);
    EXPECT_FALSE(Tappable("CloseButton")) << "no way out for 2 s";
    network.SetNextOutcome(LocalAdOutcome::Close);
    TapUi("ClaimButton");
    Frames(120);
    EXPECT_EQ(network.Requests().back().Placement, "keys");
    EXPECT_EQ(network.Requests().back().Outcome, "closed");
    EXPECT_EQ(SaveMgr::Data->Currency, before) << "an ad closed early pays nothing";
    EXPECT_TRUE(IsOpen<UIPanelCollectKey>());
    EXPECT_FALSE(IsOpen<UIPanelWin>());

    ASSERT_TRUE(Until([] { return Tappable("ClaimButton"); }, 120));
    TapUi("ClaimButton");
    ASSERT_TRUE(Until([] { return TextOf("HeaderText") == "CHEST UNLOCKED!"; }, 200));
    EXPECT_EQ(SaveMgr::Data->Currency, before + 2 * 50);
    EXPECT_EQ(TextOf("RewardText"), "+100");
    EXPECT_FALSE(Tappable("ClaimButton"));
    EXPECT_EQ(CustomEvents("rv_key", "true"), 2);

    ASSERT_TRUE(Until([] { return Tappable("CloseButton"); }, 120));
    EXPECT_EQ(chest->CloseButton->GetComponentInChildren<Text>()->GetText(), "CONTINUE");
    TapUi("CloseButton");
    EXPECT_FALSE(IsOpen<UIPanelCollectKey>());
    EXPECT_FALSE(ActiveSelf(Stage()->KeyParent));
    ASSERT_TRUE(Until([] { return IsOpen<UIPanelWin>(); }, 30));
    EXPECT_EQ(CustomEvents("rv_key", "false"), 1);
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 0);
}

TEST_F(KeyChest, ClosingWithoutClaimingUsesTheKeysUpAndPaysNothing) {
    UIPanelCollectKey* chest = CollectTheThirdKeyAndWin();
    ASSERT_NE(chest, nullptr);
    const int before = SaveMgr::Data->Currency;
    const int levelReward = 10 * Manager()->AllTargetsCount + 10;
    Frames(600);
    EXPECT_FALSE(IsOpen<UIPanelWin>()) << "the end state waits while the chest is up";
    TapUi("CloseButton");
    ASSERT_TRUE(Until([] { return IsOpen<UIPanelWin>(); }, 30));
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 0);
    EXPECT_EQ(CustomEvents("rv_key", "false"), 1);
    EXPECT_EQ(CustomEvents("rv_key", "true"), 0);
    Frames(10);
    EXPECT_EQ(SaveMgr::Data->Currency, before + levelReward) << "the level's reward, no chest";
}

// The Yard as the bonus scene: the game manager's flags set as the reward of the offer sets them.
class FreeTheBees : public RewardOffers {
protected:
    void PlayBonus(GameManager::BonusLevelType type) {
        BootAt(5);
        GameManager::BonusLevel = true;
        GameManager::BonusType = type;
        LevelLoader::Instance()->LoadLevel("Yard");
        ASSERT_TRUE(UntilScene("Yard"));
        ASSERT_TRUE(Until([] { return StateName() == "MenuState" && !Machine()->InTransition; }));
        Frames(3);
    }
};

TEST_F(FreeTheBees, TheLastCageEndsTheLevelAsWonAndReportsTheCount) {
    PlayBonus(GameManager::BonusLevelType::FreeTheBees);
    BonusLevelMgr* bonus = FindObjectOfType<BonusLevelMgr>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(IsOpen<UIPanelBonusLevel>());
    EXPECT_EQ(TextOf("TitleText"), "FREE THE BEES!");
    EXPECT_EQ(MissionProgress(kBonusMission), 1);
    ASSERT_EQ(bonus->AllBees.size(), 8u);
    EXPECT_EQ(static_cast<int>(FindObjectsOfType<Enemy>().size()), bonus->Enemies);
    EXPECT_LE(bonus->Enemies, 11);

    StartLevel();
    PlayerController* bee = Bee();
    for (std::size_t i = 0; i < bonus->AllBees.size(); ++i) {
        Explode* cage = bonus->AllBees[i].Get();
        ASSERT_NE(cage, nullptr);
        const Collider* volume = cage->GetComponent<Collider>();
        // The bee flies into the cage (put right at it, as a player steers it there).
        ASSERT_TRUE(Until(
            [&] {
                bee->GetTransform().SetPosition(cage->GetTransform().Position() +
                                                Vector3(0, 1.3f, 0));
                return !volume->Enabled();
            },
            30))
            << "cage " << i;
        if (i == 3) {
            EXPECT_FLOAT_EQ(bonus->PercentProgress, 0.5f);
        }
        if (i + 1 < bonus->AllBees.size()) {
            Frames(40);  // the bee's blast routine ends before it can set off another
            EXPECT_EQ(StateName(), "GameState") << "cage " << i;
        }
    }
    EXPECT_FLOAT_EQ(bonus->PercentProgress, 1.0f);
    const int before = SaveMgr::Data->Currency;
    ASSERT_TRUE(Until([] { return IsOpen<UIPanelWin>(); }, 400));
    Frames(5);
    EXPECT_EQ(SaveMgr::Data->Currency - before, 15 * 8 + 10) << "the 130 the offer promised";
    EXPECT_TRUE(Machine()->EndState.PlayerWon);
    EXPECT_FALSE(IsOpen<UIPanelBonusLevel>());
    int complete = 0;
    for (const Json& event : LocalAnalytics::Instance().Events()) {
        if (event.value("name", "") == "bonus_level_complete") {
            ++complete;
            EXPECT_EQ(event.value("number", 0.0), 8.0);
        }
    }
    EXPECT_EQ(complete, 1);
    bonus->EndLevel();
    Frames(2);
    EXPECT_EQ(CustomEvents("bonus_level_complete", ""), 1) << "a second end does nothing";
}

TEST_F(FreeTheBees, TheYardAsAnOrdinaryLevelKeepsTheBonusContentAway) {
    BootAt(28);  // the table's level in the Yard
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Yard");
    BonusLevelMgr* bonus = FindObjectOfType<BonusLevelMgr>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(bonus->_FreeTheBees->ActiveSelf());
    EXPECT_FALSE(bonus->_HotdogHeaven->ActiveSelf());
    EXPECT_EQ(bonus->Enemies, 0);
    StartLevel();
    EXPECT_TRUE(IsOpen<VeskStudios::UIPanelGame>());
    EXPECT_FALSE(IsOpen<UIPanelBonusLevel>());
}

}  // namespace
