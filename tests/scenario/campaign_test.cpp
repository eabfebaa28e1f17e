// The whole level table played in a row from a fresh install, through the real screens: tap to
// start in the menu, the bot flies the level, the win screen pays and its next button loads the
// next world. The screens that come up only now and then (the unlock offer, the VIP offer, the key
// chest, the bonus offer, the lose screen) are answered by the script's 'when' rules, as a player
// answers them when they appear; the offers are taken through the local ad network, so both bonus
// levels are played in the Yard. Each level's game time is reported, and how many levels were won
// at the first try.

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace {

// The shipped level table, in play order: each level's map.
std::vector<std::string> ShippedMaps() {
    std::ifstream in(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "data" / "levels.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> maps;
    if (table.is_discarded())
        return maps;
    for (const auto& level : table.at("root").at("components").at(0).at("Levels"))
        maps.push_back(level.at("Map").get<std::string>());
    return maps;
}

// What the player does whenever a screen comes up, looked at before every frame of the run: one
// rule a line, "CONDITION [and CONDITION ...] COMMAND". A new screen that may come up between
// levels gets its line here.
const std::vector<std::string> kScreenRules = {
    // The level's menu: a tap on the scene starts it (once the VIP offer, if any, has gone).
    "when state MenuState and not panel UIPanelVIP open tap 540 960",
    // The unlock offer after some wins: declined once its close button shows.
    "when panel UIPanelUnlock open and ui CloseButton tap-ui CloseButton",
    // The offers paid by a rewarded ad are taken (the local ad network fills every request and
    // its ads are watched to the end): the VIP before a level that hides one, the key chest when
    // the third key is in, the bonus level after the fixed wins. Each is pressed once its way
    // out has shown too, when the screen has finished coming in.
    "when panel UIPanelVIP open and ui CloseButton tap-ui AcceptButton",
    "when panel UIPanelCollectKey open and ui CloseButton tap-ui ClaimButton",
    // The opened chest shows its reward; its button (now "CONTINUE") goes on to the win screen.
    "when panel UIPanelCollectKey open and ui RewardText and ui CloseButton tap-ui CloseButton",
    "when panel UIPanelBonusPopup open and ui CloseButton tap-ui ClaimButton",
    // A lost level is played again.
    "when panel UIPanelLose open and ui RestartButton tap-ui RestartButton",
};

// The bonus level is offered when a win brings the level index to one of these.
bool BonusAfter(std::size_t levelIndex) {
    return levelIndex == 5 || levelIndex == 10 || levelIndex == 15 || levelIndex == 23;
}

struct CampaignCase {
    int Seed;
    std::size_t FirstTryWins;  // the least number of levels won at the first try
};

class Campaign : public ProgramTest, public ::testing::WithParamInterface<CampaignCase> {
protected:
    // Plays every level of the table in a row with the bot; a dump at each win.
    ProgramRun PlayAll(std::size_t levels, int seed) {
        std::ostringstream script;
        for (const std::string& rule : kScreenRules)
            script << rule << "\n";
        script << "ads fill on\nautopilot on\n";
        const auto win = [&](const std::string& name, bool last) {
            script << "until panel UIPanelWin open 400\n"
                   << "dump " << Path(name + ".json")
                   << "\n"
                   // (an interstitial ad may cover the win screen for a while)
                   << "until ui NextButton and not ui AdCloseButton 30\n";
            // After the last level the table starts again: its menu is kept as it opens.
            if (last)
                script << "when clear\n";
            script << "tap-ui NextButton\nuntil panel UIPanelWin closed 30\n";
        };
        for (std::size_t i = 0; i < levels; ++i) {
            win("won_" + std::to_string(i), i + 1 == levels);
            // The next button opens the bonus offer, which the rules take; the Yard is played.
            if (BonusAfter(i + 1))
                win("bonus_" + std::to_string(i + 1), false);
        }
        script << "until state MenuState 30\n";
        return RunScript(script.str(),
                         {"--seed", std::to_string(seed), "--dump-state", Path("final.json")});
    }

    // The attempts at the level numbered `level` (from 1), from the progression events logged
    // at each level's end (whose stage counts the levels from 0).
    static int Attempts(const nlohmann::json& dump, std::size_t level) {
        return LogCount(
            dump, "[Product analytics] progression complete game " + std::to_string(level - 1));
    }
};

TEST_P(Campaign, TheBotWinsTheLevelTableInARow) {
    const CampaignCase& c = GetParam();
    const std::vector<std::string> maps = ShippedMaps();
    ASSERT_EQ(maps.size(), 30u);
    const ProgramRun run = PlayAll(maps.size(), c.Seed);
    EXPECT_EQ(run.Status, 0) << run.Errors;

    double before = 0, slowest = 0;
    std::size_t slowestLevel = 0, won = 0;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const nlohmann::json dump = Dump("won_" + std::to_string(i) + ".json");
        ASSERT_TRUE(dump.is_object()) << "level " << i + 1 << " was not won";
        EXPECT_EQ(dump.at("scene"), maps[i]);
        const nlohmann::json& game = dump.at("game");
        EXPECT_EQ(game.at("EliminatedTargetsCount"), game.at("AllTargetsCount"));
        EXPECT_EQ(dump.at("save").at("Level"), static_cast<int>(i) + 1);
        const double time = dump.at("time").get<double>();
        if (time - before > slowest) {
            slowest = time - before;
            slowestLevel = i + 1;
        }
        before = time;
    }
    // Both bonus variants were played and won, each leaving the level index as it was.
    std::set<std::string> variants;
    for (std::size_t level = 1; level <= maps.size(); ++level) {
        if (!BonusAfter(level))
            continue;
        SCOPED_TRACE("bonus level after level " + std::to_string(level));
        const nlohmann::json dump = Dump("bonus_" + std::to_string(level) + ".json");
        ASSERT_TRUE(dump.is_object()) << "not won";
        EXPECT_EQ(dump.at("scene"), "Yard");
        EXPECT_EQ(dump.at("game").at("BonusLevel"), true);
        EXPECT_EQ(dump.at("save").at("Level"), static_cast<int>(level));
        variants.insert(dump.at("game").at("BonusType").get<std::string>());
    }
    EXPECT_EQ(variants.size(), 2u) << "both bonus variants";
    const nlohmann::json final = Dump("final.json");
    ASSERT_TRUE(final.is_object());
    std::string lost;
    for (std::size_t level = 1; level <= maps.size(); ++level) {
        const int attempts = Attempts(final, level);
        EXPECT_GE(attempts, 1) << "level " << level << " was never played to its end";
        if (attempts == 1)
            ++won;
        else
            lost += " " + std::to_string(level) + " (" + std::to_string(attempts) + " tries)";
    }
    EXPECT_GE(won, c.FirstTryWins) << "lost at the first try:" << lost;
    // After the last level the table starts again, one pass further on.
    EXPECT_EQ(final.at("scene"), maps.front());
    EXPECT_EQ(final.at("save").at("Loops"), 1);
    std::cout << "seed " << c.Seed << ": won " << won << " of " << maps.size()
              << " levels at the first try" << (lost.empty() ? "" : "; lost" + lost) << "; "
              << before << " s of game time; the slowest was level " << slowestLevel << " ("
              << slowest << " s from the win before, its screens, ads and loading included)\n";
}

std::string SeedName(const ::testing::TestParamInfo<CampaignCase>& info) {
    return "Seed" + std::to_string(info.param.Seed);
}

// Seed 1 wins every level at the first try.
INSTANTIATE_TEST_SUITE_P(Seeds, Campaign, ::testing::Values(CampaignCase{1, 30}), SeedName);
// Other seeds may lose one. Each run takes as long as the one above (some four minutes in the
// sanitizer build), so they run on demand: --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreSeeds, Campaign,
                         ::testing::Values(CampaignCase{2, 29}, CampaignCase{3, 29},
                                           CampaignCase{4, 29}),
                         SeedName);

}  // namespace
