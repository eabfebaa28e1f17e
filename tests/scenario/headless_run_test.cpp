// The shipped program driven as a bot drives it: `beeline --headless` with a script and a state
// dump, on a fresh persistent data folder.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/save/SaveMgr.h"
#include "platform/storage.h"
#include "support/program_fixture.h"

namespace {

using RunResult = ProgramRun;

// Each test hands the program a script through RunScript and judges the run by its exit status,
// the JSON dumps, counts of log lines and the save file left behind.
class HeadlessRun : public ProgramTest {
protected:
    // Runs the program on this test's data folder with `script`; the final dump goes to
    // dump.json.
    RunResult Run(const std::string& script, std::vector<std::string> extra = {}) {
        // The dump flag is set for every run, so Dump() without a name reads the state at the end
        // of the script.
        std::vector<std::string> flags = {"--dump-state", Path("dump.json")};
        flags.insert(flags.end(), extra.begin(), extra.end());
        return RunScript(script, flags);
    }

    // The save record as the file on disk holds it.
    int LaunchCountOnDisk() const {
        // The save is read with the game's own loader inside the test process, whose folder and
        // record are static. The reset before Load drops any record held from earlier; the count
        // is copied out before the second reset, and clearing the folder keeps later code off this
        // test's data.
        Storage::SetDataFolder(Path("data"));
        SaveMgr::ResetStaticState();
        SaveMgr::Load();
        const int count = SaveMgr::Data->LaunchCount;
        SaveMgr::ResetStaticState();
        Storage::SetDataFolder("");
        return count;
    }
};

// Ends with a newline so that tests can append further commands directly.
const char* kBootToMenu = "until scene Forest 5\nuntil state MenuState 5\nframes 2\n";

TEST_F(HeadlessRun, FreshDataFolderBootsToTheFirstLevelInTheMenu) {
    const RunResult run = Run(kBootToMenu);
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump.at("scene"), "Forest");
    EXPECT_EQ(dump.at("state"), "MenuState");
    EXPECT_EQ(dump.at("inTransition"), false);
    EXPECT_EQ(dump.at("timeScale"), 1.0);
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("data/Save_v10.Data")));
    EXPECT_EQ(LaunchCountOnDisk(), 1);
    EXPECT_EQ(LogCount(dump, "SDK Settings Loaded"), 1);
    EXPECT_EQ(LogCount(dump, "All Initializations Complete. Loading scene"), 1);
}

TEST_F(HeadlessRun, SecondStartCountsTheSecondLaunch) {
    // Both runs share this test's data folder, so the second start finds the save of the first and
    // raises its count from 1 to 2.
    ASSERT_EQ(Run(kBootToMenu).Status, 0);
    const RunResult second = Run(kBootToMenu);
    ASSERT_EQ(second.Status, 0) << second.Errors;

    EXPECT_EQ(Dump().at("state"), "MenuState");
    EXPECT_EQ(LaunchCountOnDisk(), 2);
}

TEST_F(HeadlessRun, TapOnTheSceneStartsTheGameOneFrameLater) {
    // The press is held across both dumps and released after them: at frame N the menu is still
    // current but in transition, at N + 1 the game state has taken over.
    const std::string script = std::string(kBootToMenu) + "press 540 960\ndump " +
                               Path("pressed.json") + "\nframes 1\ndump " + Path("next.json") +
                               "\nrelease\n";
    const RunResult run = Run(script);
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json pressed = Dump("pressed.json");
    const nlohmann::json next = Dump("next.json");
    EXPECT_EQ(pressed.at("state"), "MenuState");
    EXPECT_EQ(pressed.at("inTransition"), true);
    EXPECT_EQ(next.at("state"), "GameState");
    EXPECT_EQ(next.at("frame").get<int>(), pressed.at("frame").get<int>() + 1);
}

TEST_F(HeadlessRun, TapOnAMenuWidgetDoesNotStartTheGame) {
    // A start needs one frame, so ten are enough for a wrong one to show.
    const RunResult run =
        Run(std::string(kBootToMenu) + "tap-ui CurrencyText\ntap-ui CurrencyIcon\nframes 10\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("state"), "MenuState");
    EXPECT_EQ(LogCount(dump, "[Product analytics] progression start game 0"), 0);
}

TEST_F(HeadlessRun, TapsDuringTheMenuToGameTransitionStartTheGameOnce) {
    const RunResult run =
        Run(std::string(kBootToMenu) + "tap 540 960\ntap 540 960\ntap 300 700\nframes 10\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("state"), "GameState");
    // The state alone would look the same after a double start; the log count tells them apart.
    EXPECT_EQ(LogCount(dump, "[Product analytics] progression start game 0"), 1);
}

}  // namespace
