// The end of a level through the real screens: the win screen pays and moves on to the next level,
// the lose screen pays the smaller reward and restarts the same one, and what was earned is kept
// when the program starts again.

#include <string>

#include "level_program.h"

namespace {

const char* kLaunch = "until scene Forest 5\nuntil state MenuState 5\nframes 2\ntap 540 960\n";
const char* kLoad = "LevelLoader: loading scene 'Forest'";

// The text of the frontmost (last in hierarchy order) active widget named `object`, or "" when
// none shows.
std::string TextOf(const nlohmann::json& dump, const std::string& object) {
    std::string text;
    for (const auto& entry : dump.at("texts")) {
        if (entry.at("object") == object)
            text = entry.at("text");
    }
    return text;
}

class LevelEnd : public LevelProgram {
protected:
    // A level in which the bee, flying straight on, stings the first person and then meets an
    // enemy; a second person stands far off.
    void UseDeadlyLevel() {
        UseLevel(Marker(0, 1.5f, 0),
                 {Object("person.json", "First", 0, 0, 4), Object("enemy.json", "Enemy", 0, 0, 9),
                  Object("person.json", "Far", 12, 0, 30)});
    }
};

TEST_F(LevelEnd, AWinPaysAdvancesTheLevelAndTheNextButtonLoadsItOnce) {
    const RunResult run = Run(std::string(kLaunch) +
                              "autopilot on\nuntil panel UIPanelWin open 60\n"
                              "seconds 4\ndump " +
                              Path("won.json") +
                              "\n"
                              "tap-ui NextButton\ntap-ui NextButton\n"
                              "until state MenuState 10\nframes 5\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json won = Dump("won.json");
    const nlohmann::json& game = won.at("game");
    const int eliminated = game.at("EliminatedTargetsCount");
    const int wrong = game.at("WrongTargetCount");
    EXPECT_EQ(eliminated, 3);
    EXPECT_EQ(TextOf(won, "LevelText"), "LEVEL 1\n<size=17.5>ALL TARGETS ELIMINATED</size>");
    EXPECT_EQ(TextOf(won, "CurrencyRewardText"),
              "+" + std::to_string(10 * eliminated - 5 * wrong + 10));
    EXPECT_EQ(won.at("save").at("Currency"), 10 * eliminated - 5 * wrong + 10);
    EXPECT_EQ(won.at("save").at("Level"), 1);
    EXPECT_EQ(TextOf(won, "Label"), "NEXT");  // the button shows once the reward is paid
    // Before it, a new save's first win fills half the unlock bar.
    EXPECT_EQ(TextOf(won, "UnlockPercentText"), "50%");
    EXPECT_EQ(won.at("save").at("UnlockProgress"), 0.5);

    const nlohmann::json next = Dump();
    EXPECT_EQ(next.at("state"), "MenuState");
    EXPECT_EQ(next.at("game").at("EliminatedTargetsCount"), 0);  // a fresh level
    EXPECT_EQ(TextOf(next, "CurrentLevelText"), "LEVEL 2");
    EXPECT_EQ(LogCount(next, kLoad),
              2);  // the first level, then the next one: the second tap is ignored

    // A new start on the same data folder begins at the level reached, with the balance kept.
    const RunResult again = Run("until state MenuState 10\n");
    ASSERT_EQ(again.Status, 0) << again.Errors;
    EXPECT_EQ(Dump().at("save").at("Level"), 1);
    EXPECT_EQ(Dump().at("save").at("Currency"), won.at("save").at("Currency"));
    EXPECT_EQ(TextOf(Dump(), "CurrentLevelText"), "LEVEL 2");
}

TEST_F(LevelEnd, TheNextButtonWaitsUntilTheRewardIsPaid) {
    // A second after the screen opened the coins are still to come: no button to tap yet.
    const RunResult run = Run(std::string(kLaunch) +
                              "autopilot on\nuntil panel UIPanelWin open 60\nseconds 1\n"
                              "tap-ui NextButton\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("NextButton"), std::string::npos) << run.Errors;
}

TEST_F(LevelEnd, ADeathPaysTheSmallerRewardNamesTheHitAndRestartsTheSameLevelOnce) {
    UseDeadlyLevel();
    const RunResult run =
        Run(std::string(kLaunch) + "until panel UIPanelLose open 20\nseconds 1.5\ndump " +
            Path("lost.json") +
            "\n"
            "tap-ui RestartButton\ntap-ui RestartButton\n"
            "until state MenuState 10\nframes 5\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json lost = Dump("lost.json");
    EXPECT_EQ(lost.at("game").at("EliminatedTargetsCount"), 1);
    EXPECT_EQ(lost.at("game").at("WrongTargetCount"), 0);
    EXPECT_EQ(TextOf(lost, "ReasonText"), "SMACKDOWN");
    EXPECT_EQ(TextOf(lost, "ResultsText"), "LEVEL 1\n FAILED");
    EXPECT_EQ(TextOf(lost, "CurrencyRewardText"), "+20");  // 10 × 1 − 5 × 0 + 10
    EXPECT_EQ(lost.at("save").at("Currency"), 20);
    EXPECT_EQ(lost.at("save").at("Level"), 0);

    const nlohmann::json restarted = Dump();
    EXPECT_EQ(restarted.at("state"), "MenuState");
    EXPECT_EQ(restarted.at("save").at("Level"), 0);
    EXPECT_EQ(restarted.at("save").at("Currency"), 20);
    EXPECT_EQ(LogCount(restarted, kLoad), 2);  // boot, then one restart
}

}  // namespace
