// The unlock rules over the shipped catalogue: how much a won level fills the bar, which item is
// offered when (skin 2 after the second win of a new save, then a fair draw among the items not yet
// owned), how a granted item is recorded, equipped and saved, and that nothing is offered once
// everything is owned.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/progression/UnlockMgr.h"
#include "game/save/SaveMgr.h"
#include "platform/random.h"
#include "unit/game/flow/game_fixture.h"

namespace {

// Runs the unlock manager on a copy of the shipped catalogue, with the live save record as its
// input. A test sets the level, the owned ids and the bar in that record, then asks the manager
// for a fill amount, an offer or a grant. GetReward is asked after UnlocksAvailable throughout,
// and a grant feeds back into the record, so the next question sees a smaller pool. Draws are made
// under fixed seeds, which keeps a failure repeatable.
class UnlockRules : public GameTest {
protected:
    // The order matters: the base fixture provides the assets folder, the catalogue has to be in
    // it before the scene names it as a prefab, and the save record is loaded before the manager
    // starts. The wrapper around the base call stops here if that set-up failed, since a fatal
    // failure in a called function does not end its caller.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        std::filesystem::create_directories(assets_ / "data");
        std::filesystem::copy_file(
            std::filesystem::path(BEELINE_SOURCE_DIR) / "assets/data/unlocks.json",
            assets_ / "data/unlocks.json");
        SaveMgr::Load();
        LoadSceneFile("Level",
                      R"({"objects": [{"prefab": "data/unlocks.json", "name": "UnlockMgr"}]})");
        unlocks_ = UnlockMgr::Instance();
        ASSERT_NE(unlocks_, nullptr);
        ASSERT_FALSE(unlocks_->SkinUnlocks.empty());
        ASSERT_FALSE(unlocks_->HiveUnlocks.empty());
        // An error logged while the catalogue loads would make the tests below judge a partly
        // loaded list, so set-up ends here instead.
        ASSERT_EQ(CountLevel(LogLevel::Error), 0);
    }

    // Goes through the pointer on each call, so no test holds on to a record across a reload.
    static SaveData& Save() { return *SaveMgr::Data; }

    // Owns the first `skins` skins and the first `hives` hives of the catalogue.
    void Own(std::size_t skins, std::size_t hives) {
        // Clearing both lists first lets a loop call this once per case without the items of the
        // last case adding up. Ids are taken from the catalogue by position, and at() throws if
        // more are asked for than it holds.
        Save().SkinUnlocks.clear();
        Save().HiveUnlocks.clear();
        for (std::size_t i = 0; i < skins; ++i)
            Save().SkinUnlocks.push_back(unlocks_->SkinUnlocks.at(i).Id);
        for (std::size_t i = 0; i < hives; ++i)
            Save().HiveUnlocks.push_back(unlocks_->HiveUnlocks.at(i).Id);
    }

    // Won levels until the bar is full, filling it as the win screen does (the sum is not
    // clamped; reaching 1 empties it and drops the excess).
    int WinsToFill() {
        // Starts from the saved bar, so a caller wanting a full count empties it first. With 0.35
        // a win the sum runs 0.35, 0.70, 1.05 and the answer is 3; with 0.25 it reaches exactly 1
        // on the fourth win, which is why the test includes equality.
        float progress = Save().UnlockProgress;
        for (int wins = 1; wins <= 100; ++wins) {
            progress += unlocks_->GetIncreaseAmount();
            if (progress >= 1) {
                Save().UnlockProgress = 0;
                return wins;
            }
        }
        // Reached when 100 wins do not fill the bar, for example with an increase of zero; the
        // limit keeps such a failure from hanging the run.
        return -1;
    }

    UnlockMgr* unlocks_ = nullptr;
};

TEST_F(UnlockRules, TheBarFillsByTheNumberOfItemsOwned) {
    struct Case {
        std::size_t skins, hives;
        float fill;
        int winsPerUnlock;
    };
    // The total decides, not the mix: nothing owned gives 0.5, one to five items 0.35, six or more
    // 0.25. The rows {3, 2} and {5, 1} sit on either side of the step from five to six.
    const std::vector<Case> cases = {
        {0, 0, 0.5f, 2},  {1, 0, 0.35f, 3}, {0, 1, 0.35f, 3}, {3, 2, 0.35f, 3},
        {5, 1, 0.25f, 4}, {3, 3, 0.25f, 4}, {5, 5, 0.25f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skins) + " skins, " + std::to_string(c.hives) + " hives");
        Own(c.skins, c.hives);
        EXPECT_EQ(unlocks_->GetIncreaseAmount(), c.fill);
        Save().UnlockProgress = 0;
        EXPECT_EQ(WinsToFill(), c.winsPerUnlock);
    }
}

TEST_F(UnlockRules, ANewSavesFirstUnlockAfterTwoWinsIsSkinTwo) {
    // Many seeds tell a fixed first offer from a lucky draw.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        Save() = SaveData();
        // Two wins, each advancing the level before the bar is filled.
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        float progress = 0;
        for (int win = 0; win < 2; ++win) {
            // The level goes up before the offer is asked for, so GetReward sees level 2 with
            // nothing owned.
            ++Save().Level;
            progress += unlocks_->GetIncreaseAmount();
        }
        ASSERT_GE(progress, 1.0f) << "two wins fill a new save's bar";
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        const std::optional<UnlockSO> reward = unlocks_->GetReward();
        ASSERT_TRUE(reward);
        EXPECT_EQ(reward->Type, UnlockType::Skin);
        EXPECT_EQ(reward->Id, 2);
    }
}

TEST_F(UnlockRules, AtLevelTwoWithSkinTwoOwnedAnotherItemNotOwnedIsOffered) {
    // Same level as the fixed first offer, but with skin 2 already owned, so the draw has to fall
    // back to the other items.
    Save().Level = 2;
    Save().SkinUnlocks = {2};
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        const std::optional<UnlockSO> reward = unlocks_->GetReward();
        ASSERT_TRUE(reward) << "seed " << seed;
        EXPECT_FALSE(reward->Type == UnlockType::Skin && reward->Id == 2) << "seed " << seed;
    }
}

TEST_F(UnlockRules, OffersAreDrawnFromBothKindsAndNeverAnOwnedItem) {
    Save().Level = 7;
    Save().SkinUnlocks = {2, 4};
    Save().HiveUnlocks = {1};
    std::set<std::pair<int, int>> offered;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        Random::InitState(seed);
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        const std::optional<UnlockSO> reward = unlocks_->GetReward();
        ASSERT_TRUE(reward);
        offered.insert({static_cast<int>(reward->Type), reward->Id});
    }
    // Pairs are (type, id), with skins as 0 and hives as 1. Ten items less skins 2 and 4 and hive
    // 1 leave these seven.
    const std::set<std::pair<int, int>> expected = {{0, 1}, {0, 3}, {0, 5}, {1, 2},
                                                    {1, 3}, {1, 4}, {1, 5}};
    EXPECT_EQ(offered, expected) << "every item not owned, and only those, comes up";
}

TEST_F(UnlockRules, WithEverySkinOwnedOnlyHivesAreOffered) {
    Save().Level = 9;
    Own(unlocks_->SkinUnlocks.size(), 2);
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        const std::optional<UnlockSO> reward = unlocks_->GetReward();
        ASSERT_TRUE(reward);
        EXPECT_EQ(reward->Type, UnlockType::Hive);
        EXPECT_GT(reward->Id, 2) << "hives 1 and 2 are owned";
    }
}

TEST_F(UnlockRules, TheAvailableListsKeepCatalogueOrderWithoutOwnedItems) {
    // The saved order 3, 1 is deliberately not the catalogue's; it must not show in the result.
    Save().SkinUnlocks = {3, 1};
    Save().HiveUnlocks = {5};
    unlocks_->PopulateAvailable();
    std::vector<int> skins, hives;
    for (const UnlockSO& item : unlocks_->AvailableSkins)
        skins.push_back(item.Id);
    for (const UnlockSO& item : unlocks_->AvailableHives)
        hives.push_back(item.Id);
    EXPECT_EQ(skins, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(hives, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(UnlockRules, AGrantedItemIsOwnedEquippedAndSaved) {
    Save().CurrentSkin = 2;
    Save().SkinUnlocks = {2};
    UnlockSO hive3;
    for (const UnlockSO& item : unlocks_->HiveUnlocks) {
        if (item.Id == 3)
            hive3 = item;
    }
    // Confirms that the scan above found the entry before it is granted.
    ASSERT_EQ(hive3.Type, UnlockType::Hive);
    unlocks_->GiveUnlock(hive3);
    unlocks_->GiveUnlock(hive3);  // a second grant stores nothing new

    // Drops the record in memory and reads the file again. The test itself saves nothing, so what
    // is found below was written by GiveUnlock.
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_EQ(Save().HiveUnlocks, (std::vector<int>{3}));
    EXPECT_EQ(Save().CurrentHive, 3);
    EXPECT_EQ(Save().SkinUnlocks, (std::vector<int>{2}));
    EXPECT_EQ(Save().CurrentSkin, 2) << "a hive leaves the equipped skin alone";
}

TEST_F(UnlockRules, PlayingOnUnlocksEveryItemOnceAndThenNothingIsLeft) {
    Random::InitState(7);
    std::set<std::pair<int, int>> granted;
    std::vector<int> winsPerUnlock;
    int wins = 0;
    while (unlocks_->UnlocksAvailable()) {
        ASSERT_LT(wins, 1000);
        const int needed = WinsToFill();
        wins += needed;
        // Raised before the offer, as in play: the first round needs two wins and so asks at level
        // 2.
        Save().Level += needed;
        winsPerUnlock.push_back(needed);
        ASSERT_TRUE(unlocks_->UnlocksAvailable());
        const std::optional<UnlockSO> reward = unlocks_->GetReward();
        ASSERT_TRUE(reward);
        if (granted.empty()) {
            EXPECT_EQ(reward->Type, UnlockType::Skin);
            EXPECT_EQ(reward->Id, 2);
        }
        EXPECT_TRUE(granted.insert({static_cast<int>(reward->Type), reward->Id}).second)
            << "an owned item came up again";
        // Recording the item is what shrinks the pool and lets the loop end; it also moves the
        // next WinsToFill towards the slower steps.
        unlocks_->GiveUnlock(*reward);
    }
    const std::size_t all = unlocks_->SkinUnlocks.size() + unlocks_->HiveUnlocks.size();
    EXPECT_EQ(granted.size(), all);
    ASSERT_EQ(winsPerUnlock.size(), all);
    EXPECT_EQ(winsPerUnlock.front(), 2);
    // Unlock i + 1 is filled with i items owned, so i from 1 to 5 takes 3 wins and later ones 4.
    // For ten items that is 2 + 5 * 3 + 4 * 4 = 33 wins.
    for (std::size_t i = 1; i < winsPerUnlock.size(); ++i)
        EXPECT_EQ(winsPerUnlock[i], i <= 5 ? 3 : 4) << "unlock " << i + 1;

    // Nothing left: nothing is offered, and asking anyway is an error, not a crash.
    EXPECT_FALSE(unlocks_->UnlocksAvailable());
    // Cleared so that the count below covers the GetReward call alone.
    Log::Clear();
    EXPECT_FALSE(unlocks_->GetReward());
    EXPECT_EQ(CountLog(LogLevel::Error, "UnlockMgr.GetReward: nothing is left to unlock"), 1);
}

TEST_F(UnlockRules, AManagerWithoutACatalogueSaysSo) {
    LoadSceneFile("Bare", R"({"objects": [{"name": "Unlocks", "components": [
                              {"type": "UnlockMgr"}]}]})");
    EXPECT_EQ(CountLog(LogLevel::Error,
                       "UnlockMgr: the unlock catalogue is empty; nothing can ever be unlocked"),
              1);
    // Asks the instance of the new scene; unlocks_ was taken from the scene loaded in SetUp.
    EXPECT_FALSE(UnlockMgr::Instance()->UnlocksAvailable());
}

}  // namespace
