// The unlock bar and the unlock offer in the shipped program, played as a player plays: a new
// save's first two wins fill the bar, and the second one offers skin 2; declining it keeps what
// the player had, the win screen carries on to the next level, and a new start still has nothing
// unlocked.

#include <string>

#include "level_program.h"

namespace {

// One level from its menu to the win screen, steered by the autopilot.
const char* kWinALevel =
    "until state MenuState 10\nframes 2\ntap 540 960\nautopilot on\n"
    "until panel UIPanelWin open 60\nautopilot off\n";

std::string TextsOf(const nlohmann::json& dump) {
    std::string all;
    for (const auto& entry : dump.at("texts"))
        all += std::string(entry.at("text")) + " | ";
    return all;
}

bool HasText(const nlohmann::json& dump, const std::string& object, const std::string& text) {
    for (const auto& entry : dump.at("texts")) {
        if (entry.at("object") == object && entry.at("text") == text)
            return true;
    }
    return false;
}

class UnlockFlow : public LevelProgram {};

TEST_F(UnlockFlow, TheSecondWinOffersSkinTwoAndDecliningKeepsTheItems) {
    const RunResult run =
        Run(std::string("until scene Forest 5\n") + kWinALevel + "seconds 4\ndump " +
            Path("first.json") + "\ntap-ui NextButton\n" + kWinALevel +
            "until panel UIPanelUnlock open 10\nframes 2\ndump " + Path("offer.json") +
            "\nseconds 3.1\ntap-ui CloseButton\n"
            "until panel UIPanelUnlock closed 2\nseconds 1.2\ndump " +
            Path("declined.json") + "\ntap-ui NextButton\nuntil state MenuState 10\nframes 5\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json first = Dump("first.json");
    EXPECT_EQ(first.at("save").at("UnlockProgress"), 0.5);
    EXPECT_FALSE(first.at("panels").at("UIPanelUnlock"));

    const nlohmann::json offer = Dump("offer.json");
    EXPECT_TRUE(offer.at("panels").at("UIPanelUnlock"));
    EXPECT_TRUE(HasText(offer, "UnlockText", "SKIN UNLOCKED")) << TextsOf(offer);
    EXPECT_TRUE(HasText(offer, "DescText", "20% STRONGER STING")) << TextsOf(offer);
    EXPECT_TRUE(HasText(offer, "UnlockPercentText", "100%")) << TextsOf(offer);
    EXPECT_EQ(offer.at("save").at("Level"), 2);
    EXPECT_EQ(offer.at("save").at("UnlockProgress"), 0.0) << "a full bar empties";

    const nlohmann::json declined = Dump("declined.json");
    EXPECT_FALSE(declined.at("panels").at("UIPanelUnlock"));
    EXPECT_TRUE(declined.at("panels").at("UIPanelWin")) << "the win screen carries on";
    EXPECT_TRUE(declined.at("save").at("SkinUnlocks").empty());
    EXPECT_EQ(declined.at("save").at("CurrentSkin"), 0);

    const nlohmann::json next = Dump();
    EXPECT_EQ(next.at("state"), "MenuState");
    EXPECT_EQ(next.at("save").at("Level"), 2);

    const RunResult again = Run("until state MenuState 10\n");
    ASSERT_EQ(again.Status, 0) << again.Errors;
    EXPECT_TRUE(Dump().at("save").at("SkinUnlocks").empty());
    EXPECT_EQ(Dump().at("save").at("CurrentSkin"), 0);
    EXPECT_EQ(Dump().at("save").at("UnlockProgress"), 0.0);
}

}  // namespace
