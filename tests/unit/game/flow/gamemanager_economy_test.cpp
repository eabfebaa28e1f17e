// The game manager's economy: level rewards with their half-to-even rounding, the bee's cruising
// speed, the upgrade and hive cost tables and the formula above level 20, the bonus reward table,
// the bonus level offers and the key count.

#include <limits>
#include <vector>

#include "game/flow/GameManager.h"
#include "game_fixture.h"
#include "platform/random.h"

namespace {

// Sets save fields, counters and static flags by hand, asks the game manager for a price, reward
// or speed, and compares the answer with worked values. SetUp creates the manager after the base
// fixture has cleared the flags and loaded the save record, because the manager and the tests both
// work on that record. Tests of lasting changes drop the static save state and load it again, so
// they read what was stored and not what was left in memory.
class GameManagerEconomy : public GameFlowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFlowTest::SetUp());
        manager_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }

    // Looks the record up on each call, so it stays usable after a reload; a kept reference might
    // not.
    SaveData& Save() { return *SaveMgr::Data; }
};

// Wrong stings are part of the eliminated count: 3 eliminated with 1 wrong means two right ones.
struct RewardCase {
    const char* name;
    int eliminated, wrong, all;
    bool vip, bonus;
    int level, hive;
    int expected;
};

// The sum is built before the hive factor and rounded last. Two right and one wrong give 2 * 10 +
// 5 + 10 = 35. The flat 10 is paid even when the level is lost: 2 of 3 gives 30, without the VIP
// extra.
TEST_F(GameManagerEconomy, CurrencyRewardFollowsCountsVipBonusLevelAndHive) {
    const std::vector<RewardCase> cases = {
        {"three right stings", 3, 0, 3, false, false, 0, 0, 40},
        {"one of three wrong", 3, 1, 3, false, false, 0, 0, 35},
        // 10 * 3 + 10 = 40, plus 100 * 1.5 at level index 7.
        {"VIP accepted and won at index 7", 3, 0, 3, true, false, 7, 0, 190},
        {"VIP accepted but level lost", 2, 0, 3, true, false, 7, 0, 30},
        {"bonus level pays 15 a target", 4, 0, 4, false, true, 0, 0, 70},
        // 50 * 1.25 = 62.5 rounds to the even 62; 30 * 1.25 = 37.5 rounds to 38.
        {"hive 1 with 50", 4, 0, 4, false, false, 0, 1, 62},
        {"hive 1 with 30", 2, 0, 4, false, false, 0, 1, 38},
        // (35 + 375) * 1.25 = 512.5, which rounds to the even 512.
        {"VIP at index 20 with hive 1", 3, 1, 3, true, false, 20, 1, 512},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager_->EliminatedTargetsCount = c.eliminated;
        manager_->WrongTargetCount = c.wrong;
        manager_->AllTargetsCount = c.all;
        // All inputs are written for each row, since the rows share one manager and one save
        // record and a flag left on would leak into the next.
        GameManager::VIPLevel = c.vip;
        GameManager::BonusLevel = c.bonus;
        Save().Level = c.level;
        Save().CurrentHive = c.hive;
        EXPECT_EQ(manager_->GetCurrencyReward(), c.expected);
    }
}

// The pairs sit on both sides of each step: 4 and 5, 9 and 10, 13 and 14, 17 and 18. The VIP rows
// of the reward test build on these values: 250 * 1.5 = 375 at index 20.
TEST_F(GameManagerEconomy, BonusRewardStepsWithTheLevelIndexAndStopsAtTwenty) {
    const std::vector<std::pair<int, int>> cases = {{0, 50},   {4, 50},   {5, 100},  {9, 100},
                                                    {10, 150}, {13, 150}, {14, 200}, {17, 200},
                                                    {18, 250}, {20, 250}, {500, 250}};
    for (const auto& [level, expected] : cases) {
        Save().Level = level;
        EXPECT_EQ(manager_->GetBonusReward(), expected) << "level " << level;
    }
}

struct SpeedCase {
    int speedUpgrade, hive, skin;
    float expected;
};

// Each speed upgrade adds 0.025 to 2.5, then the hive and skin factors multiply. The last row
// gives (2.5 + 4 * 0.025) * 1.1 * 1.2 = 3.432.
TEST_F(GameManagerEconomy, CruisingSpeedComesFromSpeedUpgradeHiveFourAndSkinOne) {
    const std::vector<SpeedCase> cases = {
        {0, 0, 0, 2.5f},        {4, 0, 0, 2.6f},   {0, 4, 0, 2.5f * 1.1f},
        {0, 0, 1, 2.5f * 1.2f}, {4, 4, 1, 3.432f},
    };
    for (const SpeedCase& c : cases) {
        Save().SpeedUpgrade = c.speedUpgrade;
        Save().CurrentHive = c.hive;
        Save().CurrentSkin = c.skin;
        // Writing the save fields does not change the speed by itself; this call recomputes
        // DefaultSpeed from them.
        manager_->SetupPlayer();
        EXPECT_FLOAT_EQ(manager_->DefaultSpeed, c.expected)
            << c.speedUpgrade << " / hive " << c.hive << " / skin " << c.skin;
    }
}

// Energy raises SpeedUpgrade and Bonus raises StingUpgrade, and both share one price list. Levels
// up to 1, negative ones included, cost nothing; 20 and 21 lie on both sides of the change from
// table to formula.
TEST_F(GameManagerEconomy, SpeedAndStingCostsFollowTheTableThenTheFormula) {
    const std::vector<std::pair<int, int>> cases = {{-3, 0},    {0, 0},     {1, 0},     {2, 20},
                                                    {3, 30},    {10, 170},  {19, 910},  {20, 1100},
                                                    {21, 1560}, {22, 1652}, {25, 2053}, {30, 3473}};
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(GameManager::GetUpgradeCost(level, UpgradeType::Energy), expected) << level;
        EXPECT_EQ(GameManager::GetUpgradeCost(level, UpgradeType::Bonus), expected) << level;
    }
}

TEST_F(GameManagerEconomy, HiveCostsFollowTheHiveTableAndAreFreeOutsideIt) {
    const std::vector<int> table = {75, 150, 275, 425, 625, 850, 1100, 1250, 1500};
    for (int level = 2; level <= 10; ++level) {
        // The table starts at level 2, so level 2 reads entry 0 (75) and level 10 reads entry 8
        // (1500).
        const int expected = table[static_cast<std::size_t>(level - 2)];
        EXPECT_EQ(GameManager::GetUpgradeCost(level, UpgradeType::Hive), expected) << level;
        EXPECT_EQ(GameManager::GetHiveCost(level), expected) << level;
    }
    // 1 and 11 border the table; 21 and 40 show that the formula for the other upgrades does not
    // apply to hives.
    for (int level : {-1, 0, 1, 11, 21, 40}) {
        EXPECT_EQ(GameManager::GetUpgradeCost(level, UpgradeType::Hive), 0) << level;
        EXPECT_EQ(GameManager::GetHiveCost(level), 0) << level;
    }
}

TEST_F(GameManagerEconomy, GivingAnUpgradeRaisesItsLevelSavesRecomputesSpeedAndNotifies) {
    int upgrades = 0;
    manager_->OnUpgrade.Subscribe([&] { ++upgrades; });
    manager_->GiveUpgrade(UpgradeType::Energy);
    manager_->GiveUpgrade(UpgradeType::Energy);
    manager_->GiveUpgrade(UpgradeType::Bonus);
    manager_->GiveUpgrade(UpgradeType::Hive);

    EXPECT_EQ(upgrades, 4);
    EXPECT_EQ(Save().SpeedUpgrade, 2);
    EXPECT_EQ(Save().StingUpgrade, 1);
    EXPECT_EQ(Save().BaseUpgrade, 1);
    EXPECT_FLOAT_EQ(manager_->DefaultSpeed, 2.55f);

    // A copy by value, taken before the static state is reset, so the reloaded record is compared
    // with independent numbers.
    const SaveData written = *SaveMgr::Data;
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, written.SpeedUpgrade);
    EXPECT_EQ(SaveMgr::Data->BaseUpgrade, written.BaseUpgrade);
}

// Both signals write to the same list. Three entries for three changes show that a flying change
// is not reported a second time through OnCurrencyUpdated.
TEST_F(GameManagerEconomy, CurrencyChangesAreSavedAndReportedWithTheNewBalance) {
    std::vector<std::pair<int, int>> plain;
    std::vector<Vector2> flyingFrom;
    manager_->OnCurrencyUpdated.Subscribe(
        [&](int change, int total) { plain.emplace_back(change, total); });
    manager_->OnFlyingCurrency.Subscribe([&](int change, int total, Vector2 from) {
        plain.emplace_back(change, total);
        flyingFrom.push_back(from);
    });
    manager_->UpdateCurrency(120);
    manager_->ShowFlyingCurrency(40, Vector2(300, 500));
    manager_->UpdateCurrency(-200);  // no balance check: the buyer checks first

    EXPECT_EQ(plain, (std::vector<std::pair<int, int>>{{120, 120}, {40, 160}, {-200, -40}}));
    ASSERT_EQ(flyingFrom.size(), 1u);
    EXPECT_EQ(flyingFrom[0], Vector2(300, 500));
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->Currency, -40);
}

// The last case adds the two extremes, 2147483647 + -2147483648 = -1, which is in range and must
// come out exact, not clamped.
TEST_F(GameManagerEconomy, CurrencyStopsAtTheEndsOfItsRangeInsteadOfWrappingAround) {
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const struct {
        int balance;
        int change;
        int expected;
    } cases[] = {{most - 10, 40, most},
                 {most, 1, most},
                 {least + 10, -40, least},
                 {100, -40, 60},
                 {most, least, -1}};
    for (const auto& c : cases) {
        Save().Currency = c.balance;
        manager_->UpdateCurrency(c.change);
        EXPECT_EQ(Save().Currency, c.expected) << c.balance << " + " << c.change;
        // The balance is set again because the call above has already changed it.
        Save().Currency = c.balance;
        manager_->ShowFlyingCurrency(c.change, Vector2(0, 0));
        EXPECT_EQ(Save().Currency, c.expected) << c.balance << " + " << c.change << " (flying)";
    }
}

// The signal is raised for the capped key too: three calls give three signals although the count
// moves only from 1 to 3.
TEST_F(GameManagerEconomy, TheThirdKeyOpensTheChestAndAFourthKeepsTheCountAtThree) {
    int keySignals = 0;
    manager_->OnGetKey.Subscribe([&] { ++keySignals; });
    Save().KeysCollected = 1;

    manager_->CollectKey();
    EXPECT_EQ(Save().KeysCollected, 2);
    EXPECT_FALSE(manager_->GiveKeyUnlock);

    manager_->CollectKey();
    EXPECT_EQ(Save().KeysCollected, 3);
    EXPECT_TRUE(manager_->GiveKeyUnlock);

    manager_->CollectKey();
    EXPECT_EQ(Save().KeysCollected, 3);
    EXPECT_TRUE(manager_->GiveKeyUnlock);
    EXPECT_EQ(keySignals, 3);
}

TEST_F(GameManagerEconomy, BonusOfferFollowsOnlyTheLevelsShownAsFiveTenFifteenAndTwentyThree) {
    for (int level = -1; level <= 30; ++level) {
        const bool offered = level == 5 || level == 10 || level == 15 || level == 23;
        EXPECT_EQ(GameManager::RV_ShowBonusLevel(level), offered) << level;
    }
}

// GetBonusLevelType leaves its result in the static BonusType, so that is read after each call.
// Forty fixed seeds keep the draws repeatable, and at level 15 both of the first two types must
// turn up.
TEST_F(GameManagerEconomy, BonusTypeIsFixedAtFiveAndTenAndDrawnElsewhere) {
    std::vector<int> seen(GameManager::BonusLevelTypeCount, 0);
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        Save().Level = 5;
        manager_->GetBonusLevelType();
        EXPECT_EQ(GameManager::BonusType, GameManager::BonusLevelType::HotdDogHeaven);
        Save().Level = 10;
        manager_->GetBonusLevelType();
        EXPECT_EQ(GameManager::BonusType, GameManager::BonusLevelType::FreeTheBees);
        Save().Level = 15;
        manager_->GetBonusLevelType();
        ++seen[static_cast<std::size_t>(GameManager::BonusType)];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

}  // namespace
