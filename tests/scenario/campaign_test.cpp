// The whole level table played in a row from a fresh install, through the real screens: tap to
// start in the menu, the bot flies the level, the win screen pays and its next button loads the
// next world. Every level of the table is won; the game time of each is reported.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace {

struct Entry {
    std::string map;
};

// The shipped level table, in play order.
std::vector<Entry> ShippedTable() {
    std::ifstream in(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "data" / "levels.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::vector<Entry> entries;
    if (table.is_discarded())
        return entries;
    for (const auto& level : table.at("root").at("components").at(0).at("Levels"))
        entries.push_back({level.at("Map").get<std::string>()});
    return entries;
}

class Campaign : public ProgramTest {
protected:
    // Plays every level of the table in a row with the bot; a dump after each win.
    ProgramRun PlayAll(std::size_t levels, int seed) {
        std::ostringstream script;
        for (std::size_t i = 0; i < levels; ++i) {
            script << "until state MenuState 20\nframes 2\ntap 540 960\nautopilot on\n"
                   << "until panel UIPanelWin open 180\n"
                   << "dump " << Path("won_" + std::to_string(i) + ".json") << "\n"
                   << "seconds 6\ntap-ui NextButton\n";
        }
        script << "until state MenuState 20\n";
        return RunScript(script.str(),
                         {"--seed", std::to_string(seed), "--dump-state", Path("final.json")});
    }
};

// Off for now: the win screen hands a full unlock bar over to the unlock offer on some wins, and a
// script cannot yet close a screen only when it is open; this run stops at the first offer.
TEST_F(Campaign, DISABLED_TheBotWinsEveryLevelOfTheTableInARow) {
    const std::vector<Entry> table = ShippedTable();
    ASSERT_EQ(table.size(), 30u);
    const ProgramRun run = PlayAll(table.size(), 1);
    EXPECT_EQ(run.Status, 0) << run.Errors;

    double before = 0, slowest = 0;
    std::size_t slowestLevel = 0, won = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const nlohmann::json dump = Dump("won_" + std::to_string(i) + ".json");
        ASSERT_TRUE(dump.is_object()) << "level " << i + 1 << " was not won";
        EXPECT_EQ(dump.at("scene"), table[i].map);
        const nlohmann::json& game = dump.at("game");
        EXPECT_EQ(game.at("EliminatedTargetsCount"), game.at("AllTargetsCount"));
        EXPECT_EQ(dump.at("save").at("Level"), static_cast<int>(i) + 1);
        const double time = dump.at("time").get<double>();
        if (time - before > slowest) {
            slowest = time - before;
            slowestLevel = i + 1;
        }
        before = time;
        ++won;
    }
    EXPECT_EQ(won, table.size());
    // After the last level the table starts again, one pass further on.
    const nlohmann::json final = Dump("final.json");
    ASSERT_TRUE(final.is_object());
    EXPECT_EQ(final.at("scene"), table.front().map);
    EXPECT_EQ(final.at("save").at("Loops"), 1);
    std::cout << "won " << won << " of " << table.size() << " levels in " << before
              << " s; the slowest was level " << slowestLevel << " (" << slowest << " s)\n";
}

}  // namespace
