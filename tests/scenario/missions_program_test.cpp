// Missions through the shipped program and its automation interface: the first launch's draw and
// its stored expiry, a clock moved past the expiry while the game runs, and progress from the
// stings, headshots, keys and barrels of levels played like a player plays them.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/progression/MissionController.h"
#include "game/save/SaveData.h"
#include "level_program.h"
#include "platform/clock.h"

namespace {

// Tests append their own commands to this prefix, so it must end with a newline. It waits for the
// scene before the state, then gives two frames before the tap in the middle of the screen that
// starts the level.
const char* kLaunch = "until scene Forest 5\nuntil state MenuState 5\nframes 2\ntap 540 960\n";
const TimeSpan kDay(1, 0, 0, 0);

// Each test prepares files first (a level with UseLevel, a save and settings with Installed), then
// lets Run play a script to its end, and only then reads the dump and the settings file the
// program left behind. Files written after Run would have no effect on it.
class MissionsProgram : public LevelProgram {
protected:
    // An installation that has run before: this record in the save file and missions that expire
    // `expiresIn` from now.
    void Installed(SaveData record, TimeSpan expiresIn) {
        // The record is a copy, so the caller's stays as it was; the count marks it as already
        // launched, unlike a first launch, which draws its own missions.
        record.LaunchCount = 1;
        const auto bytes = record.Serialize();
        // A fatal failure only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(bytes.Value) << bytes.Error;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program starts.
        std::ofstream(Path("data/Save_v10.Data"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Value->data()),
                   static_cast<std::streamsize>(bytes.Value->size()));
        std::ofstream(Path("data/settings.json"))
            << R"({"MISSIONEXPIREDTIME": ")"
            << MissionController::ExpiryText(Clock::Now() + expiresIn) << R"("})";
    }

    // The stored expiry, read back; MinValue when there is none.
    DateTime StoredExpiry() const {
        std::ifstream in(Path("data/settings.json"));
        // With exceptions off, a missing or malformed file parses to a discarded value, which is
        // not an object and so ends as MinValue.
        const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
        if (!settings.is_object() || !settings.contains("MISSIONEXPIREDTIME"))
            return DateTime::MinValue();
        return MissionController::ReadExpiryText(settings["MISSIONEXPIREDTIME"].get<std::string>())
            .value_or(DateTime::MinValue());
    }

    // The saved missions of a dump as (Id, Progress) pairs.
    static std::vector<std::pair<int, int>> Missions(const nlohmann::json& dump) {
        std::vector<std::pair<int, int>> missions;
        // The saved order is kept, since tests compare by position; at() throws on a missing key
        // instead of supplying a default.
        for (const auto& mission : dump.at("save").at("PlayerMissionData"))
            missions.emplace_back(mission.at("Id").get<int>(), mission.at("Progress").get<int>());
        return missions;
    }
};

TEST_F(MissionsProgram, TheFirstLaunchDrawsEntriesEightToTenExpiringADayLater) {
    // The draw happens somewhere between this moment and the end of the run, so the expiry lies
    // between both moments plus a day, however long the run takes.
    const DateTime before = Clock::Now();
    const RunResult run = Run("until state MenuState 10\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Missions(Dump()), (std::vector<std::pair<int, int>>{{8, 0}, {9, 0}, {10, 0}}));
    const DateTime expiry = StoredExpiry();
    EXPECT_GE(expiry, before + kDay);
    EXPECT_LE(expiry, Clock::Now() + kDay);
}

TEST_F(MissionsProgram, MovingTheClockPastTheExpiryDrawsThreeDistinctMissionsAtTheNextTick) {
    SaveData record;
    record.Level = 5;
    // Every progress here is above zero, so a mission carried over instead of drawn would show in
    // the zero check below.
    record.PlayerMissionData = {{0, 2, false}, {1, 9, true}, {3, 1, false}};
    ASSERT_NO_FATAL_FAILURE(Installed(record, TimeSpan(6, 0, 0)));

    // The first dump shows that the set survives the start while its expiry is six hours ahead;
    // the 30 hours then pass it, and 70 frames leave time for the tick.
    const RunResult run =
        Run("until state MenuState 10\ndump " + Path("before.json") + "\nclock +30h\nframes 70\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Missions(Dump("before.json")),
              (std::vector<std::pair<int, int>>{{0, 2}, {1, 9}, {3, 1}}));
    const auto after = Missions(Dump());
    ASSERT_EQ(after.size(), 3u);
    std::set<int> ids;
    for (const auto& [id, progress] : after) {
        ids.insert(id);
        EXPECT_EQ(progress, 0);
    }
    EXPECT_EQ(ids.size(), 3u);
    // Only the program's clock was moved, not this process's: 30 hours of shift plus a day gives
    // 54 hours ahead, less the time the run took.
    const TimeSpan ahead = StoredExpiry() - Clock::Now();
    EXPECT_GT(ahead, TimeSpan(53, 0, 0)) << "a day from the moved clock";
    EXPECT_LE(ahead, TimeSpan(54, 0, 0));
}

TEST_F(MissionsProgram, TheStingsOfAWonLevelCountForTheFirstMissions) {
    const RunResult run =
        Run(std::string(kLaunch) + "autopilot on\nuntil state EndState 60\nframes 30\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const auto missions = Missions(Dump());
    ASSERT_EQ(missions.size(), 3u);
    EXPECT_EQ(missions[0], std::make_pair(8, 3)) << "three people stung";
    EXPECT_EQ(missions[1], std::make_pair(9, 1)) << "the win screen counts the game";
}

TEST_F(MissionsProgram, AStingOnTheHeadCountsAHeadshotAndAnElimination) {
    // Ahead stands in line with the marker, whose height of 1.75 brings the sting to the head.
    // Away stays alive, so the level does not end and entry 9, which counts a finished game, stays
    // at 0.
    UseLevel(Marker(0, 1.75f, 0),
             {Object("person.json", "Ahead", 0, 0, 4), Object("person.json", "Away", 10, 0, 30)});
    const RunResult run = Run(std::string(kLaunch) + "seconds 3\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Missions(Dump()), (std::vector<std::pair<int, int>>{{8, 1}, {9, 0}, {10, 1}}));
}

TEST_F(MissionsProgram, AKeyAndABarrelOnTheWayCountForTheirMissions) {
    // The key hangs at the marker's height and the barrel stands further along the same line.
    // NearTheBarrel is two units beside that line and accounts for the one elimination; Away is
    // far enough off to keep the level running.
    UseLevel(Marker(0, 0.8f, 0),
             {Object("key.json", "Key", 0, 0.8f, 4), Object("barrel.json", "Barrel", 0, 0, 10),
              Object("person.json", "NearTheBarrel", 2, 0, 11),
              Object("person.json", "Away", 20, 0, 80)});
    SaveData record;
    record.Level = 3;
    // Entry 5 starts at 1 and must end at 2, which shows that progress adds to the saved value.
    record.PlayerMissionData = {{6, 0, false}, {5, 1, false}, {1, 0, false}};
    ASSERT_NO_FATAL_FAILURE(Installed(record, TimeSpan(6, 0, 0)));
    const RunResult run = Run(std::string(kLaunch) + "seconds 5\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("save").at("KeysCollected"), 1);
    EXPECT_EQ(dump.at("game").at("EliminatedTargetsCount"), 1);
    EXPECT_EQ(Missions(dump), (std::vector<std::pair<int, int>>{{6, 1}, {5, 2}, {1, 1}}));
}

// The win screen's world tracker after a won level, the record already counting the win.
TEST_F(MissionsProgram, TheWinScreenShowsTheWorldsProgressOrTheWorldJustUnlocked) {
    struct Case {
        int level;                      // the level played
        std::vector<std::string> text;  // what the tracker shows afterwards
    };
    // The tracker goes by the level after the win: playing index 1 saves 2, still world 1, while
    // playing index 2 saves 3, the first level of world 2.
    const Case cases[] = {{0, {"WORLD 1"}}, {1, {"WORLD 1"}}, {2, {"WORLD 2\nUNLOCKED"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SaveData record;
        record.Level = c.level;
        record.SpeedUpgrade = record.BaseUpgrade = 1;  // no tutorial hint in the menu
        ASSERT_NO_FATAL_FAILURE(Installed(record, TimeSpan(6, 0, 0)));
        const RunResult run =
            Run(std::string(kLaunch) + "autopilot on\nuntil panel UIPanelWin open 60\nseconds 2\n");
        ASSERT_EQ(run.Status, 0) << run.Errors;
        const nlohmann::json dump = Dump();
        EXPECT_EQ(dump.at("save").at("Level"), c.level + 1);
        std::vector<std::string> shown;
        for (const auto& t : dump.at("texts")) {
            if (t.at("object") == "CurrentWorldText" || t.at("object") == "WorldUnlockedText")
                shown.push_back(t.at("text"));
        }
        // Comparing the whole list also proves that just one of the two widgets is shown, never
        // both.
        EXPECT_EQ(shown, c.text);
    }
}

}  // namespace
