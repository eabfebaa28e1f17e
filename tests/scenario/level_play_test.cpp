// Whole levels played by the shipped program the way a player plays them: a tap launches the bee
// and the autopilot steers it through the pointer, or the bee flies straight into what lies ahead.

#include <string>

#include "level_program.h"

namespace {

// Boots into the first level's menu and taps the scene: the game state begins and the bee leaves
// the hive.
const char* kLaunch = "until scene Forest 5\nuntil state MenuState 5\nframes 2\ntap 540 960\n";
const char* kLevelEnded = "[Product analytics] progression complete game 0";

TEST_F(LevelProgram, TheAutopilotWinsTheFirstLevelOfThreePeople) {
    const RunResult run =
        Run(std::string(kLaunch) + "autopilot on\nuntil state EndState 60\nframes 30\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    const nlohmann::json& game = dump.at("game");
    EXPECT_EQ(dump.at("state"), "EndState");
    EXPECT_EQ(game.at("AllTargetsCount"), 3);
    EXPECT_EQ(game.at("EliminatedTargetsCount"), game.at("AllTargetsCount"));
    EXPECT_EQ(game.at("WrongTargetCount"), 0);  // it flew at the current target each time
    EXPECT_EQ(LogCount(dump, kLevelEnded), 1);
}

TEST_F(LevelProgram, StingingABystanderFirstCountsAWrongTargetAndKeepsTheCurrentOne) {
    // The current target (the first person listed) stands far off to the side; a bystander stands
    // in the bee's way.
    UseLevel(Marker(0, 1.5f, 0), {Object("person.json", "Current", 12, 0, 30),
                                  Object("person.json", "Bystander", 0, 0, 4),
                                  Object("person.json", "Third", -12, 0, 30)});
    const RunResult run = Run(std::string(kLaunch) + "seconds 4\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json game = Dump().at("game");
    EXPECT_EQ(game.at("EliminatedTargetsCount"), 1);
    EXPECT_EQ(game.at("WrongTargetCount"), 1);
    EXPECT_EQ(game.at("CurrentTarget"), 0);
    EXPECT_EQ(Dump().at("state"), "GameState");
}

TEST_F(LevelProgram, TwoEnemiesTouchedInOneFrameLoseTheLevelOnce) {
    UseLevel(Marker(0, 1.5f, 0),
             {Object("person.json", "Person", 10, 0, 30), Object("enemy.json", "Left", -0.1f, 0, 3),
              Object("enemy.json", "Right", 0.1f, 0, 3)});
    const RunResult run = Run(std::string(kLaunch) + "until state EndState 10\nframes 60\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("state"), "EndState");
    EXPECT_EQ(dump.at("game").at("EliminatedTargetsCount"), 0);
    EXPECT_EQ(LogCount(dump, kLevelEnded), 1);
}

TEST_F(LevelProgram, AutopilotRejectsAnythingButOnOrOff) {
    const RunResult run = Run("autopilot maybe\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("script:1: autopilot needs 'on' or 'off'"), std::string::npos)
        << run.Errors;
}

}  // namespace
