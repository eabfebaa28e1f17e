// Five levels played through the real screens with ads on: the win screen asks for interstitials
// and the ads controller paces them by level and cool-down, as the state dump's ads section and
// the log show; the review request comes once, after the second win.

#include <string>
#include <vector>

#include "level_program.h"

namespace {

constexpr const char* kMinLevel = "Ad Not Ready - Min level not reached";
constexpr const char* kNotYet = "Ad not ready - Not time yet : ";

class AdsPacing : public LevelProgram {
protected:
    // One person straight ahead, the remote configuration `config` (JSON object text), and
    // nothing to unlock, so that no unlock offer comes between a win and its next button.
    void UseQuickLevelWith(const std::string& config) {
        UseLevel(Marker(0, 1.5f, 0), {Object("person.json", "First", 0, 0, 4)});
        WriteTextFile(root_ / "assets" / "resources" / "remote_config.json", config);
        WriteTextFile(root_ / "assets" / "data" / "unlocks.json",
                      R"({"root": {"name": "UnlockMgr", "components": [
                          {"type": "UnlockMgr", "SkinUnlocks": [], "HiveUnlocks": []}]}})");
    }

    // Before each of the levels, its line of script (an ads setting, or nothing).
    std::string Levels(const std::vector<std::string>& before) const {
        std::string script = "until scene Forest 10\nuntil state MenuState 10\n";
        for (std::size_t i = 0; i < before.size(); ++i) {
            script += before[i] +
                      "\nseconds 6\ntap 540 960\nautopilot on\n"
                      "until panel UIPanelWin open 60\nautopilot off\nseconds 6.5\ndump " +
                      Path("win" + std::to_string(i) + ".json") +
                      "\ntap-ui NextButton\nuntil state MenuState 20\n";
        }
        return script + "seconds 6\n";
    }
    std::string FiveLevels() const { return "ads fill on\n" + Levels({"", "", "", "", ""}); }

    // The interstitials the ad network was asked to show, by placement.
    static std::vector<std::string> Interstitials(const nlohmann::json& dump) {
        std::vector<std::string> placements;
        for (const auto& request : dump.at("ads")) {
            if (request.at("kind") == "interstitial")
                placements.push_back(request.at("placement"));
        }
        return placements;
    }
    // How each of them ended.
    static std::vector<std::string> Outcomes(const nlohmann::json& dump) {
        std::vector<std::string> outcomes;
        for (const auto& request : dump.at("ads")) {
            if (request.at("kind") == "interstitial")
                outcomes.push_back(request.at("outcome"));
        }
        return outcomes;
    }

    static int LogStartingWith(const nlohmann::json& dump, const std::string& start) {
        int count = 0;
        for (const auto& line : dump.at("log"))
            count += line.at("text").get<std::string>().rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(AdsPacing, OpeningInterstitialsWaitForTheMinimumLevelAndTheCoolDown) {
    UseQuickLevelWith(R"({"interstitial_placement": "0", "interstitial_delay": "1000",
                          "min_level_interstitial": "2"})");
    const RunResult run = Run(FiveLevels());
    ASSERT_EQ(run.Status, 0) << run.Errors;

    // Win by win (the level index after the win): 1 below the minimum, 2 never asks, 3 shows
    // the first one at once, 4 and 5 fall in the cool-down.
    const std::vector<std::size_t> shownAfter = {0, 0, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        const nlohmann::json win = Dump("win" + std::to_string(i) + ".json");
        EXPECT_EQ(win.at("save").at("Level"), i + 1);
        EXPECT_EQ(Interstitials(win).size(), shownAfter[static_cast<std::size_t>(i)]) << i;
    }
    const nlohmann::json end = Dump();
    EXPECT_EQ(Interstitials(end), std::vector<std::string>{"win_0"});
    EXPECT_EQ(Outcomes(end), std::vector<std::string>{"complete"});
    EXPECT_EQ(LogCount(end, kMinLevel), 1);
    EXPECT_EQ(LogStartingWith(end, kNotYet), 2);
    EXPECT_EQ(LogCount(end, "Request ReviewFlow"), 1);
    EXPECT_EQ(LogCount(end, "PlayStoreNotFound"), 1);
    EXPECT_EQ(end.at("save").at("Level"), 5);
}

TEST_F(AdsPacing, NextButtonInterstitialsShowEveryTimeWithoutACoolDown) {
    UseQuickLevelWith(R"({"interstitial_placement": "1", "interstitial_delay": "0",
                          "min_level_interstitial": "0"})");
    const RunResult run = Run(FiveLevels());
    ASSERT_EQ(run.Status, 0) << run.Errors;

    // The next button asks after wins 1, 3 and 4; the second win never asks, and after the fifth
    // the button offers the bonus level instead.
    const nlohmann::json end = Dump();
    EXPECT_EQ(Interstitials(end), (std::vector<std::string>{"win_1", "win_1", "win_1"}));
    EXPECT_EQ(LogCount(end, kMinLevel), 0);
    EXPECT_EQ(LogStartingWith(end, kNotYet), 0);
    // The third one watched is a milestone.
    int milestones = 0;
    for (const auto& event : end.at("analytics")) {
        if (event.at("service") == "app_analytics" && event.at("name") == "watch_inter_3")
            ++milestones;
    }
    EXPECT_EQ(milestones, 1);
    EXPECT_EQ(LogCount(end, "[CPE Analytics] Event Logged: level_achieved_5"), 1);
}

TEST_F(AdsPacing, TheScriptSaysHowAdsEndAndWhetherThereAreAny) {
    UseQuickLevelWith(R"({"interstitial_placement": "0", "interstitial_delay": "0",
                          "min_level_interstitial": "0"})");
    const RunResult run =
        Run(Levels({"ads outcome close", "", "ads outcome fail", "ads fill off", "ads fill off"}));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    // Wins 1, 3 and 4 ask (2 never does): closed halfway, failed to display, watched. The fourth
    // win's ad was loaded before the fill went off; after it nothing fills, so the fifth has none.
    const nlohmann::json end = Dump();
    EXPECT_EQ(Interstitials(end), (std::vector<std::string>{"win_0", "win_0", "win_0"}));
    EXPECT_EQ(Outcomes(end), (std::vector<std::string>{"closed", "failed", "complete"}));
    EXPECT_EQ(Interstitials(Dump("win4.json")).size(), 3u);
    EXPECT_EQ(LogStartingWith(end, kNotYet), 0);
}

}  // namespace
