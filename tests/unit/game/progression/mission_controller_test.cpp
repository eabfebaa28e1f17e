// The mission controller on the shipped catalogue: the draws, the stored expiry and its text, the
// checks at start-up, the per-second tick across scene loads, progress and the claimable badge.

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "mission_fixture.h"

namespace {

using TimeStamp = MissionController::TimeStamp;
// Follows a set of missions from its draw through progress and claiming to its expiry, a day
// later. Each test loads the catalogue, puts missions or an expiry text in storage, calls the
// controller and reads back both its fields and what was stored. Two kinds of time are at work:
// Clock::Advance moves the pinned wall clock that expiries are measured by, while Frames lets the
// per-second tick run. A test of the countdown needs both, in that order, and can then compare
// times exactly.
const TimeSpan kDay(1, 0, 0, 0);

TEST_F(MissionTest, TheShippedCatalogueHoldsEveryCountedKindAndCompletableFirstMissions) {
    const MissionController& controller = LoadCatalogue();
    const std::vector<MissionDataObject>& data = controller.MissionData;
    // The first-level draw reaches entry 10, so eleven entries are the least that will do.
    ASSERT_GE(data.size(), 11u);
    std::set<MissionType> kinds;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // A saved mission keeps only its id, and the id is used as the place in this list; an
        // entry out of place would give the player another mission's rules.
        EXPECT_EQ(data[i].missionID, static_cast<int>(i));
        EXPECT_GT(data[i].requirementNum, 0) << "entry " << i;
        EXPECT_GT(data[i].rewardNumber, 0) << "entry " << i;
        EXPECT_FALSE(data[i].missionRules.empty()) << "entry " << i;
        kinds.insert(data[i].missionType);
    }
    for (MissionType counted :
         {MissionType::PLAYEDGAMES, MissionType::ENEMYKILLED, MissionType::VIPKILLED,
          MissionType::HEADSHOT, MissionType::BONUSLEVEL, MissionType::EXPLODEBARRELS,
          MissionType::COLLECTKEYS, MissionType::UPGRADE}) {
        // Each of these kinds must occur at least once in the catalogue.
        EXPECT_TRUE(kinds.count(counted)) << "no mission counts kind " << static_cast<int>(counted);
    }
    EXPECT_FALSE(kinds.count(MissionType::INFINITEENERGY)) << "a mission nothing can complete";

    // The first level has three people and nothing else: its missions ask for what it offers.
    for (int id : MissionController::FirstLevelMissions) {
        const MissionDataObject& entry = data[static_cast<std::size_t>(id)];
        const bool firstLevelKind = entry.missionType == MissionType::ENEMYKILLED ||
                                    entry.missionType == MissionType::HEADSHOT ||
                                    entry.missionType == MissionType::PLAYEDGAMES;
        EXPECT_TRUE(firstLevelKind) << "entry " << id;
        EXPECT_LE(entry.requirementNum, 3) << "entry " << id;
    }
    LoadCatalogue().Init();
    // Init checks the catalogue itself, so a silent log means that the shipped data passes the
    // same checks that the next test makes fail.
    EXPECT_EQ(CountLevel(LogLevel::Error) + CountLevel(LogLevel::Warning), 0);
}

TEST_F(MissionTest, ACatalogueThatBreaksTheAssumptionsIsReportedAtStartUp) {
    // Four entries, too few for the first-level draw. Place 1 carries id 5, place 2 asks for a
    // count of 0, and place 3 is of the kind that nothing counts.
    LoadSceneFile("Boot", R"({"objects": [{"name": "MissionController", "components": [
        {"type": "MissionController", "MissionData": [
            {"missionID": 0, "missionRules": "A", "requirementNum": 2, "missionType": "HEADSHOT"},
            {"missionID": 5, "missionRules": "B", "requirementNum": 1, "missionType": "UPGRADE"},
            {"missionID": 2, "missionRules": "C", "requirementNum": 0, "missionType": "UPGRADE"},
            {"missionID": 3, "missionRules": "D", "requirementNum": 1,
             "missionType": "INFINITEENERGY"}]}]}]})");
    MissionController& controller = *FindObjectOfType<MissionController>();
    // Level 0 selects the fixed first-level draw, whose entries 8 to 10 do not exist here. The
    // refresh then reports an error and leaves the saved set empty.
    Save().Level = 0;
    controller.Init();
    EXPECT_EQ(CountLevel(LogLevel::Error), 3) << "too short, an id off its place, a count of 0";
    controller.RefreshMissions();
    EXPECT_EQ(CountLevel(LogLevel::Error), 4) << "a first-level draw of nothing";
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1) << "a kind nothing counts";
    EXPECT_TRUE(SavedIds().empty());
    // 0 of 0 would be a division by zero; the ratio is given as full instead.
    EXPECT_FLOAT_EQ(controller.Ratio({2, 0, false}), 1) << "a count of 0 is reached at once";
}

TEST_F(MissionTest, AtTheFirstLevelTheDrawIsEntriesEightToTenForADay) {
    MissionController& controller = LoadCatalogue();
    // An old claimed mission with progress, so that the checks below show it replaced and not
    // carried over.
    Save().PlayerMissionData = {{3, 4, true}};
    controller.RefreshMissions();

    EXPECT_EQ(SavedIds(), (std::vector<int>{8, 9, 10}));
    for (const PlayerMissionData& mission : Save().PlayerMissionData) {
        EXPECT_EQ(mission.Progress, 0);
        EXPECT_FALSE(mission.Claimed);
    }
    EXPECT_TRUE(controller.Refreshed);
    // The key is spelled out here rather than taken from KeyOf, so a renamed key fails this test;
    // expiries already stored under the old name would no longer be found.
    EXPECT_TRUE(Settings::HasKey("MISSIONEXPIREDTIME"));
    EXPECT_EQ(StoredTicks(), TicksFromNow(kDay));
    EXPECT_EQ(controller.MissionTimeExpire.Ticks(), TicksFromNow(kDay));
    EXPECT_EQ(controller.TimeLeft, kDay);

    // The draw is in the save file, not only in memory.
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_EQ(SavedIds(), (std::vector<int>{8, 9, 10}));
}

TEST_F(MissionTest, LaterLevelsDrawThreeDistinctEntriesFromTheWholeCatalogue) {
    MissionController& controller = LoadCatalogue();
    // Any level above 0 leaves the fixed draw and uses the random one.
    Save().Level = 4;
    std::set<int> seen;
    // Enough draws for each entry to turn up: with eleven entries and even odds, one draw misses a
    // given entry 8 times in 11, and 200 in a row practically never do. The fixture seeds the
    // generator, so the result repeats.
    for (int draw = 0; draw < 200; ++draw) {
        controller.RefreshMissions();
        const std::vector<int> ids = SavedIds();
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u) << "a repeated entry";
        for (int id : ids) {
            ASSERT_GE(id, 0);
            ASSERT_LT(id, static_cast<int>(controller.MissionData.size()));
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen.size(), controller.MissionData.size()) << "some entries are never drawn";
}

TEST_F(MissionTest, TheExpiryTextReadsBackToTheSameTickInEveryForm) {
    // The second moment adds 1,234,567 ticks of 100 ns, 0.1234567 s, which needs all seven
    // decimals. The third can fall into another year once turned into UTC, and the last lies half
    // an hour after the European change to summer time, where a wrong offset would move it by an
    // hour.
    const DateTime moments[] = {
        Clock::Now(),
        Clock::Now() + TimeSpan(1'234'567),
        DateTime(2024, 12, 31, 23, 59, 59, 999, DateTimeKind::Local),
        DateTime(2024, 3, 31, 1, 30, 0, 0, DateTimeKind::Utc).ToLocalTime(),
    };
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}Z)");
    for (const DateTime& moment : moments) {
        const std::string text = MissionController::ExpiryText(moment);
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::regex_match(text, form));
        const auto read = MissionController::ReadExpiryText(text);
        ASSERT_TRUE(read);
        // The text is in UTC, but the ticks must equal those of the local moment, so reading has
        // to convert back.
        EXPECT_EQ(read->Ticks(), moment.Ticks());
    }
    // A text in the invariant general form (no zone) is read as local time.
    const auto local = MissionController::ReadExpiryText("03/08/2024 12:00:00");
    // Month first: this is 8 March, not 3 August.
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Ticks(), DateTime(2024, 3, 8, 12, 0, 0).Ticks());
    // Text that cannot be read gives no value rather than some default date, which lets the caller
    // tell it from a real expiry.
    EXPECT_FALSE(MissionController::ReadExpiryText("8. März 2024 12:00"));
    EXPECT_FALSE(MissionController::ReadExpiryText(""));
}

// One state of the stored expiry before CheckTimePassed and what must hold afterwards. Without
// stored, neither fromNow nor text is used; with it, a text wins over fromNow.
struct StartCase {
    const char* what;
    bool stored;       // an expiry text is stored
    TimeSpan fromNow;  // where the stored text points
    const char* text;  // a literal text instead, when set
    bool redrawn;      // a new set is drawn
    TimeSpan left;     // TimeLeft afterwards
};

TEST_F(MissionTest, TheStartUpCheckKeepsRunningSetsAndReplacesOnesThatAreOver) {
    // A missing expiry keeps the missions and starts a new day for them. An expiry five days ahead
    // is further off than a set can last, so the time left is cut to one day and the missions
    // stay. Only an expiry that is past or unreadable costs the player the set.
    const StartCase cases[] = {
        {"missing", false, {}, nullptr, false, kDay},
        {"running", true, TimeSpan(5, 0, 0), nullptr, false, TimeSpan(5, 0, 0)},
        {"just over", true, TimeSpan(0, 0, -1), nullptr, true, kDay},
        {"long over", true, TimeSpan(-30, 0, 0), nullptr, true, kDay},
        {"unreadable", true, {}, "next tuesday", true, kDay},
        {"a number", true, {}, "1709812800", true, kDay},
        {"clock set back", true, TimeSpan(5, 0, 0, 0), nullptr, false, kDay},
    };
    MissionController& controller = LoadCatalogue();
    Save().Level = 6;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings, log and missions are shared by the cases, so each starts afresh; otherwise an
        // earlier expiry or warning would count for the next case.
        Settings::DeleteAll();
        Log::Clear();
        // Progress and a claimed mission are mixed here, so either a reset or a redraw would show.
        Save().PlayerMissionData = {{0, 2, false}, {1, 0, true}, {5, 1, false}};
        if (c.stored) {
            StoreExpiry(c.text ? std::string(c.text)
                               : MissionController::ExpiryText(Clock::Now() + c.fromNow));
        }
        // The controller is the same for all cases, and a redraw in an earlier one would leave
        // this set.
        controller.Refreshed = false;
        controller.CheckTimePassed();

        EXPECT_EQ(controller.Refreshed, c.redrawn);
        if (c.redrawn) {
            ASSERT_EQ(Save().PlayerMissionData.size(), 3u);
            // The drawn ids are random, so each mission is compared with a fresh one of its own
            // id: no progress, not claimed.
            for (const PlayerMissionData& mission : Save().PlayerMissionData)
                EXPECT_EQ(mission, (PlayerMissionData{mission.Id, 0, false}));
        } else {
            EXPECT_EQ(Save().PlayerMissionData,
                      (std::vector<PlayerMissionData>{{0, 2, false}, {1, 0, true}, {5, 1, false}}));
        }
        EXPECT_EQ(controller.TimeLeft, c.left);
        // The stored text must agree with TimeLeft, also where the time was cut or started anew;
        // otherwise the next start would work from the old expiry.
        EXPECT_EQ(StoredTicks(), (Clock::Now() + c.left).Ticks()) << "stored: " << StoredExpiry();
        if (c.text) {
            EXPECT_EQ(CountLevel(LogLevel::Warning), 1) << "an unreadable expiry is reported";
        }
    }
}

TEST_F(MissionTest, InitReplacesASetThatNamesEntriesTheCatalogueLacks) {
    MissionController& controller = LoadCatalogue();
    Save().Level = 2;
    // Three hours are left, so the expiry gives no reason to redraw; only the unknown id 99 does.
    StoreExpiry(MissionController::ExpiryText(Clock::Now() + TimeSpan(3, 0, 0)));
    Save().PlayerMissionData = {{0, 1, false}, {99, 0, false}, {2, 0, false}};
    controller.Init();
    for (int id : SavedIds())
        EXPECT_NE(controller.Entry(id), nullptr) << id;
    EXPECT_EQ(SavedIds().size(), 3u);
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
}

TEST_F(MissionTest, TheTickCountsDownAndDrawsOnceTheDayIsOverEvenAcrossSceneLoads) {
    MissionController& controller = LoadCatalogue();
    Save().Level = 3;
    // Drawn first, so that Init finds a running set and has no cause to replace it.
    controller.RefreshMissions();
    controller.Init();
    const std::vector<int> first = SavedIds();
    int draws = 0;
    // Subscribed after the first draw, so the count starts at zero.
    controller.OnMissionsRefreshed.Subscribe([&draws] { ++draws; });

    Clock::Advance(TimeSpan(0, 0, 10));
    // 61 frames are just over a second, enough for one tick. They do not move the pinned wall
    // clock, so exactly ten seconds are gone.
    Frames(61);  // the tick runs once a second of real time
    EXPECT_EQ(controller.TimeLeft, kDay - TimeSpan(0, 0, 10));
    EXPECT_EQ(SavedIds(), first);

    // Another scene replaces the boot scene; the controller and its tick stay.
    LoadSceneFile("Level", R"({"objects": [{"name": "Something"}]})");
    ASSERT_EQ(FindObjectOfType<MissionController>(), &controller);
    // The wall clock is now a day and ten seconds past the draw. The new set gets a full day from
    // this moment, not from the old expiry, so the ten seconds are not taken off.
    Clock::Advance(kDay);
    Frames(61);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(controller.TimeLeft, kDay);
    EXPECT_EQ(StoredTicks(), TicksFromNow(kDay));
    // Five more seconds of ticks, with the new expiry still a day away.
    Frames(300);
    EXPECT_EQ(draws, 1) << "one draw, not one a tick";
}

TEST_F(MissionTest, AddProgressAdvancesEveryMissionOfTheKindUncappedClaimedOnesToo) {
    LoadCatalogue();
    // 3 and 10 count headshots, 6 keys; 99 is no entry at all.
    Save().PlayerMissionData = {{3, 4, false}, {10, 1, true}, {6, 0, false}, {99, 0, false}};
    // The saved missions hold no kind, so it is looked up in the catalogue by id; that is why the
    // catalogue is loaded first. Id 99 finds no entry and is passed over.
    MissionController::AddProgress(MissionType::HEADSHOT, 1);
    MissionController::AddProgress(MissionType::HEADSHOT, 2);
    MissionController::AddProgress(MissionType::BONUSLEVEL, 1);  // no such mission: nothing

    const std::vector<PlayerMissionData>& missions = Save().PlayerMissionData;
    // 4 + 1 + 2: the progress is stored as counted and may exceed what the mission asks for.
    EXPECT_EQ(missions[0].Progress, 7) << "past the count of 5";
    // 1 + 1 + 2, although this one is already claimed.
    EXPECT_EQ(missions[1].Progress, 4);
    EXPECT_EQ(missions[2].Progress, 0);
    EXPECT_EQ(missions[3].Progress, 0);
}

TEST_F(MissionTest, AMissionIsClaimableOnceItsCountIsReachedUntilItIsClaimed) {
    const MissionController& controller = LoadCatalogue();
    struct Case {
        PlayerMissionData mission;  // entry 3 asks for 5 headshots
        bool claimable;
    };
    // Reaching the count is enough and going past it does no harm, but a claimed mission no longer
    // counts. Id 99 has no entry, so there is no count that its 9 could reach.
    const Case cases[] = {{{3, 4, false}, false},
                          {{3, 5, false}, true},
                          {{3, 7, false}, true},
                          {{3, 7, true}, false},
                          {{99, 9, false}, false}};
    for (const Case& c : cases) {
        // A mission without progress stands first, so the check has to look further than the first
        // one.
        Save().PlayerMissionData = {{0, 0, false}, c.mission};
        EXPECT_EQ(controller.IsMissionClaimable(), c.claimable)
            << c.mission.Id << " at " << c.mission.Progress
            << (c.mission.Claimed ? " claimed" : "");
    }
}

TEST_F(MissionTest, ABootSceneLoadedAgainKeepsTheFirstControllerAndItsTick) {
    MissionController& controller = LoadCatalogue();
    controller.Init();
    ASSERT_EQ(MissionController::Instance(), &controller);
    // The second scene brings a controller of its own, which must give way to the first.
    LoadCatalogue("BootAgain");
    // Gives the surplus controller time to go before the search below counts them.
    Frames(2);
    const auto controllers = FindObjectsOfType<MissionController>();
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0], &controller);
    Clock::Advance(TimeSpan(0, 0, 30));
    Frames(61);
    // Init found no stored expiry and began a full day; 30 seconds less shows that the first
    // controller's tick still runs after the second load.
    EXPECT_EQ(controller.TimeLeft, TimeSpan(1, 0, 0, 0) - TimeSpan(0, 0, 30));
}

}  // namespace
