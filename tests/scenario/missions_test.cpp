// Missions in the real game, booted in-process: the draws at the first launch and at a start
// after the expiry, the missions screen with its rows and countdown, claiming with a tap, a set
// drawn while the screen is open, and the early refresh's reward.

#include <set>
#include <string>
#include <vector>

#include "booted_game.h"
#include "engine/sdk/local_ads.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/progression/MissionController.h"
#include "game/progression/MissionListItem.h"
#include "game/ui/UIPanelMenu.h"
#include "game/ui/UIPanelMissions.h"
#include "platform/clock.h"

namespace {

using VeskStudios::UIPanelMissions;
const TimeSpan kDay(1, 0, 0, 0);

// Each test boots the game itself, edits the live record through Save(), and then drives the
// missions screen by pointer taps or direct calls. The saved missions, the controller's Refreshed
// flag, the expiry in the settings and the clock together decide what the rows, the countdown and
// the menu's badge show, so a test usually changes one of them and reads the widgets after a frame
// or a scene reload.
class Missions : public BootedGame {
protected:
    // The clock and the manager's static flags outlive a game, so they are put back after it has
    // stopped; otherwise a clock moved by 30 hours would reach the next test.
    void TearDown() override {
        BootedGame::TearDown();
        Clock::UseSystem();
        GameManager::ResetStaticFlags();
    }

    static MissionController& Controller() { return *FindObjectOfType<MissionController>(); }
    // This is the record in memory; an edit survives a restart only after SaveMgr::Save().
    static SaveData& Save() { return *SaveMgr::Data; }
    static std::vector<int> SavedIds() {
        std::vector<int> ids;
        for (const PlayerMissionData& mission : Save().PlayerMissionData)
            ids.push_back(mission.Id);
        return ids;
    }
    static DateTime StoredExpiry() {
        const auto moment =
            MissionController::ReadExpiryText(Settings::GetString("MISSIONEXPIREDTIME"));
        EXPECT_TRUE(moment) << "the stored expiry reads back";
        return moment.value_or(DateTime());
    }
    // The argument includes inactive objects, needed because the panel is inactive until opened.
    static UIPanelMissions* Panel() { return FindObjectOfType<UIPanelMissions>(true); }
    static GameObject& Menu() {
        return FindObjectOfType<VeskStudios::UIPanelMenu>(true)->GetGameObject();
    }
    // The missions button's badge and its new-missions marker.
    static GameObject& Badge() {
        // The badge is found by position as the button's first child, and the marker as the
        // badge's first child, so reordering them breaks these helpers. The marker is visible only
        // while the badge is active too.
        return FindObjectOfType<VeskStudios::UIPanelMenu>(true)
            ->MissionsButton->GetTransform()
            .GetChild(0)
            ->GetGameObject();
    }
    static GameObject& NewMarker() { return Badge().GetTransform().GetChild(0)->GetGameObject(); }
    // The level scene loaded again, as the next level's is: a fresh menu over the saved record.
    void ReloadScene() {
        SaveMgr::Save();
        // The reference turns null once the old scene's machine is destroyed. Without that check
        // the wait would end at once, because the old machine is already resting in MenuState.
        const Ref<GameStateMgr> old(Machine());
        LevelLoader::Instance()->ReloadLevel();
        ASSERT_TRUE(Until([&] {
            const GameStateMgr* machine = Machine();
            return !old && machine && machine->CurrentState == &machine->MenuState &&
                   !machine->InTransition;
        }));
        Frames(2);
    }
    static bool Open() { return Panel() && Panel()->GetGameObject().ActiveInHierarchy(); }
    static MissionListItem& Row(int i) {
        return *Panel()->MissionListItem[static_cast<std::size_t>(i)];
    }
    // A missing widget gives a text that fails the comparison instead of a null access.
    static std::string TextOf(const Ref<Text>& text) { return text ? text->GetText() : "(none)"; }

    // Taps the centre of a widget through the pointer, as a player's finger would.
    void TapOn(const GameObject& widget) {
        // Corners 0 and 2 are diagonal opposites, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const auto corners = widget.GetComponent<RectTransform>()->GetWorldCorners();
        Tap(Vector2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2));
    }

    int Events(const std::string& name) const {
        int count = 0;
        // Entries are counted by name alone, whatever service they were sent to.
        for (const Json& event : LocalAnalytics::Instance().Events())
            count += event.value("name", "") == name ? 1 : 0;
        return count;
    }
};

TEST_F(Missions, TheFirstLaunchDrawsTheFirstLevelsMissionsForADayAndTheNextKeepsThem) {
    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(SavedIds(), (std::vector<int>{8, 9, 10}));
    const TimeSpan ahead = StoredExpiry() - Clock::Now();
    EXPECT_GT(ahead, kDay - TimeSpan(0, 0, 30));
    EXPECT_LE(ahead, kDay);
    EXPECT_FALSE(Controller().Refreshed) << "taken by the menu";
    EXPECT_TRUE(NewMarker().ActiveSelf()) << "the menu marks the new set";

    // The progress of 2 tells a kept set from a new draw, which at this level would give the same
    // three ids with progress 0.
    Save().PlayerMissionData[0].Progress = 2;
    SaveMgr::Save();
    const std::string stored = Settings::GetString("MISSIONEXPIREDTIME");
    Restart();
    ASSERT_TRUE(UntilScene("Forest"));
    EXPECT_EQ(Save().PlayerMissionData,
              (std::vector<PlayerMissionData>{{8, 2, false}, {9, 0, false}, {10, 0, false}}));
    EXPECT_EQ(Settings::GetString("MISSIONEXPIREDTIME"), stored);
    EXPECT_FALSE(NewMarker().ActiveSelf()) << "nothing new to mark";
}

TEST_F(Missions, AStartAfterTheExpiryDrawsThreeDistinctMissionsForAnotherDay) {
    ASSERT_TRUE(BootToMenu());
    // At the first level the draw is the fixed 8, 9, 10; a later level makes the distinctness
    // check below meaningful.
    Save().Level = 6;
    Save().PlayerMissionData[0].Progress = 3;
    SaveMgr::Save();
    const DateTime firstExpiry = StoredExpiry();

    // The clock moves while no game runs, so it is the start that finds the set expired, not a
    // tick.
    Stop();
    Clock::Advance(TimeSpan(30, 0, 0));  // what the automation's "clock +30h" does
    Start();
    ASSERT_TRUE(UntilScene("Suburb"));  // the world of the seventh level

    const std::vector<int> ids = SavedIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u);
    for (const PlayerMissionData& mission : Save().PlayerMissionData)
        EXPECT_EQ(mission.Progress, 0);
    const DateTime expiry = StoredExpiry();
    // The new day counts from the moved clock: 30 + 24 hours against the first 24 is a difference
    // of about 30. A day added to the old expiry would give only 24 and fail.
    EXPECT_GT(expiry - firstExpiry, TimeSpan(29, 0, 0));
    EXPECT_LE(expiry - Clock::Now(), kDay);
    EXPECT_TRUE(NewMarker().ActiveInHierarchy()) << "the missions button shows the new set";
}

TEST_F(Missions, TheScreenListsEachMissionWithItsProgressAndTheCountdown) {
    ASSERT_TRUE(BootToMenu());
    // The rows cover a mission under way, one untouched and one past its goal. For the last, the
    // count shows the real 4/1 while the fill stops at 1.
    Save().PlayerMissionData = {{8, 1, false}, {9, 0, false}, {10, 4, false}};
    UIPanelMissions::Open();
    Frame();
    ASSERT_TRUE(Open());

    const MissionController& controller = Controller();
    const char* counts[] = {"1/3", "0/1", "4/1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MissionDataObject& entry = *controller.Entry(Save().PlayerMissionData[i].Id);
        EXPECT_EQ(TextOf(Row(i).DescText), entry.missionRules);
        EXPECT_EQ(TextOf(Row(i).CurrencyEarned), std::to_string(entry.rewardNumber));
        EXPECT_EQ(TextOf(Row(i).ProgressCountText), counts[i]);
        EXPECT_TRUE(Row(i).CurrencyPanel->ActiveSelf());
        EXPECT_FALSE(Row(i).CheckImage->ActiveSelf());
    }
    EXPECT_NEAR(Row(0).Fill->FillAmount(), 1.0f / 3, 1e-6);
    EXPECT_FLOAT_EQ(Row(1).Fill->FillAmount(), 0);
    EXPECT_FLOAT_EQ(Row(2).Fill->FillAmount(), 1);
    EXPECT_FALSE(Row(0).ClaimButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Row(2).ClaimButton->GetGameObject().ActiveSelf()) << "4 of 1: claimable";
    // A few seconds of the day have passed since the draw and the countdown drops the rest of a
    // minute, so it never reads 24h here.
    EXPECT_EQ(TextOf(Panel()->TimerText), "NEW MISSIONS IN: 23h 59m");
    EXPECT_FALSE(Panel()->RefreshButton->GetGameObject().ActiveSelf()) << "no ad to offer";

    // A tap on the screen does not start the level behind it.
    Tap(Vector2(540, 960));
    // A start request changes the state one frame later, so three frames would reveal one.
    Frames(3);
    EXPECT_EQ(StateName(), "MenuState");
}

TEST_F(Missions, ClaimingPaysOnceAndShowsTheMissionCompleted) {
    ASSERT_TRUE(BootToMenu());
    // The claimable mission sits in the middle, so a claim that ignored the row's index would mark
    // the wrong entry.
    Save().PlayerMissionData = {{9, 0, false}, {8, 7, false}, {10, 0, false}};
    Save().Currency = 100;
    SaveMgr::Save();
    int flights = 0;
    FindObjectOfType<GameManager>()->OnFlyingCurrency.Subscribe(
        [&flights](int, int, Vector2) { ++flights; });
    UIPanelMissions::Open();
    Frame();
    ASSERT_TRUE(Controller().IsMissionClaimable());

    // The reference is kept because the hidden button's corners are needed later to tap the same
    // spot.
    const GameObject& claim = Row(1).ClaimButton->GetGameObject();
    ASSERT_TRUE(claim.ActiveInHierarchy());
    TapOn(claim);
    EXPECT_EQ(Save().Currency, 120) << "entry 8 pays 20";
    EXPECT_EQ(flights, 1);
    EXPECT_TRUE(Save().PlayerMissionData[1].Claimed);
    EXPECT_EQ(TextOf(Row(1).ProgressCountText), "COMPLETED!");
    EXPECT_TRUE(Row(1).CheckImage->ActiveSelf());
    EXPECT_FALSE(Row(1).CurrencyPanel->ActiveSelf());
    EXPECT_FALSE(claim.ActiveSelf());
    EXPECT_FALSE(Controller().IsMissionClaimable());
    EXPECT_EQ(Events("claimed_mission_reward"), 1);

    // The same spot again, and the handler called directly: nothing more is paid.
    Tap(Vector2(claim.GetComponent<RectTransform>()->GetWorldCorners()[0]) + Vector2(10, 10));
    // The arguments are the entry's id, its position in the saved list and the pay. The entry is
    // already claimed, so the call must change nothing.
    Row(1).ClaimReward(8, 1, 20);
    EXPECT_EQ(Save().Currency, 120);
    EXPECT_EQ(Events("claimed_mission_reward"), 1);

    // Dropping the record in memory first makes Load read the file; the checks would otherwise
    // only see the edited object.
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_TRUE(Save().PlayerMissionData[1].Claimed) << "saved";
    EXPECT_EQ(Save().Currency, 120);
}

TEST_F(Missions, SettingUpARowTwiceLeavesOneClaimHandler) {
    ASSERT_TRUE(BootToMenu());
    Save().PlayerMissionData = {{10, 1, false}, {9, 0, false}, {8, 0, false}};
    UIPanelMissions::Open();
    Panel()->UpdateMissionsList();
    // This is the row's third setup, after Open and UpdateMissionsList. The listener count is what
    // exposes piled-up handlers, since a second claim pays nothing anyway and the currency alone
    // would not show them.
    Row(0).Setup(10, 0);
    EXPECT_EQ(Row(0).ClaimButton->OnClick().ListenerCount(), 1u);
    const int before = Save().Currency;
    Row(0).ClaimButton->Press();
    EXPECT_EQ(Save().Currency, before + 30);
}

TEST_F(Missions, OpeningWithNoSavedMissionsDrawsASetFirst) {
    ASSERT_TRUE(BootToMenu());
    // The draw happens inside Open, so the new ids and rows can be read without running a frame.
    Save().PlayerMissionData.clear();
    UIPanelMissions::Open();
    ASSERT_EQ(SavedIds(), (std::vector<int>{8, 9, 10}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Row(i).GetGameObject().ActiveSelf());
        EXPECT_EQ(TextOf(Row(i).ProgressCountText).substr(0, 2), "0/");
    }
}

TEST_F(Missions, OverAnEmptyCatalogueTheScreenShowsNoRowsAndDrawsOnce) {
    ASSERT_TRUE(BootToMenu());
    Controller().MissionData.clear();
    Save().PlayerMissionData.clear();
    int draws = 0;
    // The saved list stays empty even after a draw, so a screen that drew again on finding it
    // empty would not stop at one.
    Controller().OnMissionsRefreshed.Subscribe([&draws] { ++draws; });
    UIPanelMissions::Open();
    Frame();
    EXPECT_EQ(draws, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Row(i).GetGameObject().ActiveSelf());
    EXPECT_GE(CountLevel(LogLevel::Error), 1) << "the empty draw is reported";
}

TEST_F(Missions, ASetDrawnWhileTheScreenIsOpenIsShownAtOnceAndOldRowsPayNothing) {
    ASSERT_TRUE(BootToMenu());
    Save().Level = 4;
    Save().PlayerMissionData = {{8, 5, false}, {9, 0, false}, {10, 0, false}};
    UIPanelMissions::Open();
    Frame();
    ASSERT_TRUE(Row(0).ClaimButton->GetGameObject().ActiveSelf());

    // The set was drawn during the boot for 24 hours, so 25 pass its expiry while the screen stays
    // open.
    Clock::Advance(TimeSpan(25, 0, 0));
    Frames(70);  // the next tick sees the day is over
    // The whole entry is compared because id 8 may be drawn again; its progress would then be 0,
    // not 5.
    ASSERT_NE(Save().PlayerMissionData[0], (PlayerMissionData{8, 5, false}));
    for (int i = 0; i < 3; ++i) {
        const PlayerMissionData& mission = Save().PlayerMissionData[static_cast<std::size_t>(i)];
        EXPECT_EQ(TextOf(Row(i).DescText), Controller().Entry(mission.Id)->missionRules);
        EXPECT_EQ(TextOf(Row(i).ProgressCountText),
                  "0/" + std::to_string(Controller().Entry(mission.Id)->requirementNum));
    }
    // A day added to the old expiry would leave 48 - 25 = 23 hours and read 22h 59m, so this text
    // proves the day starts at the draw.
    EXPECT_EQ(TextOf(Panel()->TimerText), "NEW MISSIONS IN: 23h 59m");
    const int before = Save().Currency;
    // Position 0 now holds another mission, or entry 8 with no progress, so the old row's
    // arguments no longer match anything payable.
    Row(0).ClaimReward(8, 0, 20);  // a handler of the old row
    EXPECT_EQ(Save().Currency, before);
}

TEST_F(Missions, TheEarlyRefreshRewardDrawsAFreshSetWhoseDayStartsNow) {
    ASSERT_TRUE(BootToMenu());
    Save().Level = 7;
    Save().PlayerMissionData = {{0, 2, false}, {1, 15, true}, {2, 0, false}};
    Clock::Advance(TimeSpan(20, 0, 0));
    UIPanelMissions::Open();
    Frames(70);
    // Twenty of the 24 hours are gone, leaving just under four, so the text begins with 3h; the
    // first 20 characters leave out the minutes.
    EXPECT_EQ(TextOf(Panel()->TimerText).substr(0, 20), "NEW MISSIONS IN: 3h ");

    // The reward handler is called directly, with no ad shown. It must replace the claimed mission
    // as well as the open ones.
    Panel()->RV_ResetClaimed();
    Frames(70);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TextOf(Row(i).ProgressCountText).substr(0, 2), "0/");
    EXPECT_EQ(TextOf(Panel()->TimerText), "NEW MISSIONS IN: 23h 59m");
    EXPECT_EQ(Events("rv_reset_missions"), 1);
}

// Through the local ad network: the reset button is there exactly while a rewarded ad is loaded,
// asks for "mission_reset", and only a completed ad draws the new set.
TEST_F(Missions, TheResetButtonFollowsTheRewardedAdAndOnlyItsRewardDrawsANewSet) {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    ASSERT_TRUE(BootToMenu());
    // This comes right after the boot, before a rewarded ad has loaded; an ad already loaded would
    // show the button.
    network.SetFill(false);
    // A one-second ad ends well within the 120 frames run after each tap.
    network.Config().RewardedSeconds = 1;
    Save().Level = 7;
    Save().PlayerMissionData = {{0, 2, false}, {1, 15, true}, {2, 0, false}};
    // This is a copy of the list, so a new draw cannot change what it is compared with.
    const auto before = Save().PlayerMissionData;
    UIPanelMissions::Open();
    Frames(120);
    ASSERT_TRUE(Panel()->RefreshButton);
    EXPECT_FALSE(Panel()->RefreshButton->GetGameObject().ActiveSelf()) << "nothing loaded";

    network.SetFill(true);
    ASSERT_TRUE(Until([&] { return Panel()->RefreshButton->GetGameObject().ActiveSelf(); }, 6000))
        << "shown as soon as a rewarded ad is loaded (after the retry wait)";

    // The outcome applies to the next ad only; the second one below runs to completion without
    // being told to.
    network.SetNextOutcome(LocalAdOutcome::Close);  // closed early: no reward
    TapOn(Panel()->RefreshButton->GetGameObject());
    Frames(120);
    ASSERT_FALSE(network.Requests().empty());
    EXPECT_EQ(network.Requests().back().Kind, "rewarded");
    EXPECT_EQ(network.Requests().back().Placement, "mission_reset");
    EXPECT_EQ(Save().PlayerMissionData, before) << "the old set stays";
    EXPECT_EQ(Events("rv_reset_missions"), 0);

    // Showing an ad uses it up, so the button returns only when another has loaded.
    ASSERT_TRUE(Until([&] { return Panel()->RefreshButton->GetGameObject().ActiveSelf(); }, 600));
    TapOn(Panel()->RefreshButton->GetGameObject());
    Frames(120);
    EXPECT_EQ(network.Requests().back().Outcome, "complete");
    EXPECT_EQ(Events("rv_reset_missions"), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TextOf(Row(i).ProgressCountText).substr(0, 2), "0/");
}

TEST_F(Missions, TheScreenTakesThePlaceOfTheMenuAndClosingItMarksTheMissionsSeen) {
    ASSERT_TRUE(BootToMenu());
    Save().Level = 3;
    UIPanelMissions::Open();
    Frame();
    EXPECT_FALSE(Menu().ActiveSelf()) << "the menu gives way";
    // The flag is set by hand in place of a real draw; closing the screen must clear it, or the
    // next menu would mark a set the player has already looked at.
    Controller().Refreshed = true;  // a set drawn while the screen is open
    TapUi("CloseButton");
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Menu().ActiveSelf()) << "back to the menu";
    EXPECT_FALSE(Controller().Refreshed) << "seen: no marker for it in the next menu";
    EXPECT_EQ(StateName(), "MenuState") << "the close tap does not start the level";
}

TEST_F(Missions, TheMenuBadgeShowsAClaimableMissionAndTheMarkerOnceForEachNewSet) {
    ASSERT_TRUE(BootToMenu());
    Save().Level = 4;
    Save().PlayerMissionData = {{8, 3, false}, {9, 0, false}, {10, 0, false}};
    // The badge is worked out when a menu is built, so each edit of the record needs a reload
    // before it is checked.
    ASSERT_NO_FATAL_FAILURE(ReloadScene());
    EXPECT_TRUE(Badge().ActiveInHierarchy()) << "3 of 3 people stung: claimable";
    EXPECT_FALSE(NewMarker().ActiveInHierarchy()) << "the set was already seen";

    Save().PlayerMissionData[0].Claimed = true;
    ASSERT_NO_FATAL_FAILURE(ReloadScene());
    EXPECT_FALSE(Badge().ActiveInHierarchy()) << "nothing left to claim";

    // A fresh set has nothing to claim, yet the badge must appear: it shows for a claimable
    // mission or for a new set, and the marker tells which. Building that menu clears Refreshed,
    // so the following reload shows no marker.
    Controller().RefreshMissions();
    ASSERT_NO_FATAL_FAILURE(ReloadScene());
    EXPECT_TRUE(Badge().ActiveInHierarchy());
    EXPECT_TRUE(NewMarker().ActiveInHierarchy());
    EXPECT_FALSE(Controller().Refreshed);
    ASSERT_NO_FATAL_FAILURE(ReloadScene());
    EXPECT_FALSE(NewMarker().ActiveInHierarchy()) << "once per set";
}

}  // namespace

namespace {

TEST_F(Missions, EveryGrantedUpgradeCountsPaidFreeOrHive) {
    ASSERT_TRUE(BootToMenu());
    Save().PlayerMissionData = {{7, 0, false}, {15, 0, false}, {8, 0, false}};
    GameManager& manager = *FindObjectOfType<GameManager>();
    // Two different upgrade types are granted directly, without a purchase, and both upgrade
    // entries rise by one for each; entry 8 does not count upgrades and stays at 0.
    manager.GiveUpgrade(UpgradeType::Energy);
    manager.GiveUpgrade(UpgradeType::Hive);
    EXPECT_EQ(Save().PlayerMissionData,
              (std::vector<PlayerMissionData>{{7, 2, false}, {15, 2, false}, {8, 0, false}}));
    EXPECT_TRUE(Controller().IsMissionClaimable()) << "BUY AN UPGRADE is done";
}

TEST_F(Missions, AWonVipLevelCountsWhenItsRewardIsComputed) {
    ASSERT_TRUE(BootToMenu());
    Save().PlayerMissionData = {{2, 0, false}, {8, 0, false}, {9, 0, false}};
    GameManager& manager = *FindObjectOfType<GameManager>();
    // Equal counts make the level count as won, with no one actually stung.
    manager.EliminatedTargetsCount = manager.AllTargetsCount;
    manager.GetCurrencyReward();  // no VIP accepted: nothing
    EXPECT_EQ(Save().PlayerMissionData[0].Progress, 0);
    GameManager::VIPLevel = true;
    // Computing the reward also advances the VIP mission, so this call is no plain query, and
    // calling it more than once for a level needs care.
    manager.GetCurrencyReward();
    GameManager::VIPLevel = false;
    EXPECT_EQ(Save().PlayerMissionData[0].Progress, 1);
}

}  // namespace
