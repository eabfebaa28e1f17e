// The menu of the shipped program as a bot plays it: `beeline --headless` on a data folder whose
// save record the test writes, driven with tap-ui, and read back from the state dump.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/save/SaveMgr.h"
#include "platform/storage.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Every level boots into its own world; the menu is up once the state machine is in the menu state.
const char* kBootToMenu = "until state MenuState 10\nframes 2\n";

// Each test gets its own temporary folder, and the test and the program it starts meet only
// through files there: Saved puts a save record into data/, Run plays a script against it, and
// Dump parses the state the program wrote. Saved therefore has to come before the Run that should
// see it, and Dump after.
class MenuProgram : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-menu");
        ASSERT_FALSE(root_.empty());
        std::filesystem::create_directories(root_ / "data");
        // Checked up front, so that a program that was not built is reported by its path and not
        // as a failed run in each test.
        ASSERT_TRUE(std::filesystem::is_regular_file(BeelineProgram())) << BeelineProgram();
    }
    void TearDown() override { RemoveTempFolder(root_); }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // Writes the save record the program will find, as an earlier session would have left it.
    void Saved(const std::function<void(SaveData&)>& change) const {
        // The folder is chosen before Load, and the static state is reset on both sides, so that
        // no record held in this process leaks into this call or out of it. As the record is
        // loaded first, fields that `change` leaves alone keep their loaded values, including
        // those of an earlier Saved or Run in the same test.
        Storage::SetDataFolder(Path("data"));
        SaveMgr::ResetStaticState();
        SaveMgr::Load();
        change(*SaveMgr::Data);
        SaveMgr::Save();
        SaveMgr::ResetStaticState();
        Storage::SetDataFolder("");
    }

    // Runs the program with `script` after booting to the menu; the final dump is dump.json.
    int Run(const std::string& script) {
        // The stream is a temporary: it is closed at the end of this statement, so the whole
        // script is on disk before the program starts.
        std::ofstream(Path("script.txt")) << kBootToMenu << script;
        const ProgramRun run = RunProgram(
            {BeelineProgram().string(), "--headless", "--seed", "3", "--data-dir", Path("data"),
             "--script", Path("script.txt"), "--dump-state", Path("dump.json")},
            root_);
        // Kept in a member because Run returns only the status; a failing ASSERT_EQ then streams
        // it.
        errors_ = run.Errors;
        return run.Status;
    }
    nlohmann::json Dump(const std::string& name = "dump.json") const {
        std::ifstream in(Path(name));
        // Parsing without exceptions turns a missing or broken file into a discarded value; the
        // first at() on it throws and fails the test.
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The texts the dump shows for objects of that name, in hierarchy order.
    static std::vector<std::string> Texts(const nlohmann::json& dump, const std::string& object) {
        std::vector<std::string> found;
        for (const auto& t : dump.at("texts")) {
            if (t.at("object") == object)
                found.push_back(t.at("text"));
        }
        return found;
    }
    // Compares whole texts, whichever object they belong to; a part of a longer text does not
    // match.
    static bool Shows(const nlohmann::json& dump, const std::string& text) {
        for (const auto& t : dump.at("texts")) {
            if (t.at("text") == text)
                return true;
        }
        return false;
    }
    static int Events(const nlohmann::json& dump, const std::string& name) {
        int count = 0;
        // An event without a name counts as no match instead of throwing.
        for (const auto& e : dump.at("analytics"))
            count += e.value("name", "") == name ? 1 : 0;
        return count;
    }

    std::filesystem::path root_;
    std::string errors_;
};

TEST_F(MenuProgram, TheMenuOfEachLevelShowsItsLabelAndTheButtonsItHasIntroduced) {
    struct Case {
        int level;
        const char* label;
        bool upgrades;
        bool lockedHive;
    };
    // Saved levels count from 0 and labels from 1, so level 7 reads "LEVEL 8". The cases share one
    // data folder, which is why each sets every field it depends on.
    for (const Case& c : {Case{0, "LEVEL 1", false, false}, Case{1, "LEVEL 2", true, false},
                          Case{7, "LEVEL 8", true, true}, Case{11, "LEVEL 12", true, false}}) {
        SCOPED_TRACE(c.label);
        Saved([&](SaveData& save) {
            save.Level = c.level;
            save.SpeedUpgrade = save.BaseUpgrade = 1;  // no tutorial hint hides the menu
        });
        ASSERT_EQ(Run(""), 0) << errors_;
        const nlohmann::json dump = Dump();
        EXPECT_EQ(dump.at("panels").at("UIPanelMenu"), true);
        EXPECT_EQ(dump.at("panels").at("UIPanelTop"), true);
        EXPECT_EQ(Texts(dump, "CurrentLevelText"), std::vector<std::string>{c.label});
        EXPECT_EQ(Texts(dump, "StartText"), std::vector<std::string>{"TAP TO PLAY"});
        EXPECT_EQ(Shows(dump, "SPEED") && Shows(dump, "STING"), c.upgrades);
        // Asks for the object by name, since at level 11 the menu's own label also reads "LEVEL
        // 12" and Shows would find it.
        EXPECT_EQ(Texts(dump, "Text") == std::vector<std::string>{"LEVEL 12"}, c.lockedHive);
    }
}

TEST_F(MenuProgram, TappingTheStartTextPlaysTheLevelWithoutTheMenuWords) {
    // Past level 0, whose menu has no upgrade buttons, so that the level alone does not explain a
    // missing "SPEED" below.
    Saved([](SaveData& save) { save.Level = 4; });
    ASSERT_EQ(Run("tap-ui StartText\nuntil state GameState 5\nframes 30\n"), 0) << errors_;
    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("panels").at("UIPanelMenu"), false);
    EXPECT_EQ(dump.at("panels").at("UIPanelGame"), true);
    EXPECT_TRUE(Texts(dump, "CurrentLevelText").empty());
    EXPECT_TRUE(Texts(dump, "StartText").empty());
    EXPECT_FALSE(Shows(dump, "SPEED"));
    EXPECT_EQ(Texts(dump, "CurrencyText").size(), 1u) << "the balance stays in view";
}

TEST_F(MenuProgram, ASpeedUpgradeIsPaidForAndSpeedsUpTheNextLaunch) {
    Saved([](SaveData& save) {
        save.Level = 3;
        save.Currency = 100;
        save.SpeedUpgrade = 4;
    });
    ASSERT_EQ(Run("dump " + Path("before.json") + "\ntap-ui SpeedButton\nframes 5\ndump " +
                  Path("bought.json") + "\ntap 540 960\nuntil state GameState 5\nseconds 1\n"),
              0)
        << errors_;
    const nlohmann::json before = Dump("before.json");
    const nlohmann::json bought = Dump("bought.json");
    // Parsed before the second Run below, which writes dump.json anew.
    const nlohmann::json flying = Dump();
    EXPECT_FLOAT_EQ(before.at("game").at("DefaultSpeed").get<float>(), 2.6f);
    EXPECT_EQ(Texts(before, "CostText").at(0), "55 <sprite=0>");

    EXPECT_EQ(bought.at("state"), "MenuState") << "buying is no start";
    EXPECT_EQ(bought.at("save").at("SpeedUpgrade"), 5);
    // 100 less the 55 shown before the tap.
    EXPECT_EQ(bought.at("save").at("Currency"), 45);
    EXPECT_EQ(Texts(bought, "CurrencyText"), std::vector<std::string>{"45"});
    // The label is one ahead of the saved upgrade: 5 reads "Level 6".
    EXPECT_EQ(Texts(bought, "LevelText").at(0), "Level 6");
    EXPECT_EQ(Texts(bought, "CostText").at(0), "70 <sprite=0>");
    EXPECT_EQ(Events(bought, "upgrade_purchased"), 1);
    EXPECT_FLOAT_EQ(bought.at("game").at("DefaultSpeed").get<float>(), 2.625f);

    EXPECT_EQ(flying.at("state"), "GameState");
    EXPECT_FLOAT_EQ(flying.at("game").at("DefaultSpeed").get<float>(), 2.625f);

    // The next start of the game finds the upgrade in the save file.
    ASSERT_EQ(Run(""), 0) << errors_;
    EXPECT_FLOAT_EQ(Dump().at("game").at("DefaultSpeed").get<float>(), 2.625f);
}

TEST_F(MenuProgram, AnUpgradeTheBalanceDoesNotCoverIsNotBought) {
    Saved([](SaveData& save) {
        save.Level = 3;
        // One coin short of the 20 that the next speed level costs.
        save.Currency = 19;
        save.SpeedUpgrade = 1;
    });
    ASSERT_EQ(Run("tap-ui SpeedButton\ntap-ui StingButton\nframes 5\n"), 0) << errors_;
    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("state"), "MenuState");
    EXPECT_EQ(dump.at("save").at("SpeedUpgrade"), 1);
    EXPECT_EQ(dump.at("save").at("StingUpgrade"), 1) << "the sting's first level was free";
    EXPECT_EQ(dump.at("save").at("Currency"), 19);
    EXPECT_EQ(Texts(dump, "CostText"),
              (std::vector<std::string>{"20 <sprite=0>", "20 <sprite=0>"}));
    // This one event is the sting's free level; a speed purchase would have made it two.
    EXPECT_EQ(Events(dump, "upgrade_purchased"), 1);
}

}  // namespace
