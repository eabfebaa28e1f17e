// The bonus level offer in the shipped program, with the local ad network: the win that leaves the
// level index at 5 offers "HOTDOG HEAVEN" while a rewarded advertisement is ready; declining goes
// on to the next level and reports "rv_bonus_level" once; claiming plays the hotdog crowd in the
// Yard under its banner, and winning it shows "BONUS LEVEL" "COMPLETE", pays 15 a person and
// leads on to the regular next level. An advertisement closed early leaves the offer as it was.

#include <string>

#include "level_program.h"

namespace {

class BonusOffer : public LevelProgram {
protected:
    // One person straight ahead, no interstitials and nothing to unlock, so that nothing comes
    // between a win and its next button.
    void SetUp() override {
        LevelProgram::SetUp();
        UseLevel(Marker(0, 1.5f, 0), {Object("person.json", "First", 0, 0, 4)});
        WriteTextFile(root_ / "assets" / "resources" / "remote_config.json",
                      R"({"min_level_interstitial": "1000"})");
        WriteTextFile(root_ / "assets" / "data" / "unlocks.json",
                      R"({"root": {"name": "UnlockMgr", "components": [
                          {"type": "UnlockMgr", "SkinUnlocks": [], "HiveUnlocks": []}]}})");
    }

    // From the start to the bonus offer after the win at index 4, its state dumped to offer.json.
    std::string ToTheOffer() const {
        return "ads fill on\nuntil scene Forest 10\nuntil state MenuState 10\n"
               "debug-set Level 4\ndebug Skip Level\nframes 3\nuntil state MenuState 10\n"
               "seconds 2\ntap 540 960\nautopilot on\nuntil panel UIPanelWin open 60\n"
               "autopilot off\nseconds 6.5\ntap-ui NextButton\n"
               "until panel UIPanelBonusPopup open 5\nframes 2\ndump " +
               Path("offer.json") + "\n";
    }

    static std::string TextOf(const nlohmann::json& dump, const std::string& object) {
        for (const auto& entry : dump.at("texts")) {
            if (entry.at("object") == object)
                return entry.at("text");
        }
        return "(none)";
    }
    static bool HasText(const nlohmann::json& dump, const std::string& text) {
        for (const auto& entry : dump.at("texts")) {
            if (entry.at("text") == text)
                return true;
        }
        return false;
    }
    static int Custom(const nlohmann::json& dump, const std::string& name) {
        int count = 0;
        for (const auto& event : dump.at("analytics")) {
            if (event.value("service", "") == "product_analytics" &&
                event.value("name", "") == name)
                ++count;
        }
        return count;
    }
    static int RewardedAds(const nlohmann::json& dump, const std::string& placement,
                           const std::string& outcome) {
        int count = 0;
        for (const auto& request : dump.at("ads")) {
            if (request.at("kind") == "rewarded" && request.at("placement") == placement &&
                request.value("outcome", "") == outcome)
                ++count;
        }
        return count;
    }
};

TEST_F(BonusOffer, DecliningGoesOnToTheNextLevelAndIsReportedOnce) {
    const RunResult run =
        Run(ToTheOffer() + "seconds 1\ndump " + Path("early.json") + "\nseconds 1.2\ndump " +
            Path("late.json") + "\ntap-ui CloseButton\nuntil state MenuState 10\nframes 3\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json offer = Dump("offer.json");
    EXPECT_EQ(offer.at("save").at("Level"), 5);
    EXPECT_FALSE(offer.at("panels").at("UIPanelWin"));
    EXPECT_EQ(TextOf(offer, "LevelName"), "HOTDOG HEAVEN");
    EXPECT_EQ(TextOf(offer, "RewardAmount"), "+100 <sprite=0>");
    EXPECT_FALSE(HasText(Dump("early.json"), "NO, THANKS")) << "no way out for the first 2 s";
    EXPECT_TRUE(HasText(Dump("late.json"), "NO, THANKS"));

    const nlohmann::json next = Dump();
    EXPECT_EQ(next.at("scene"), "Forest");
    EXPECT_EQ(next.at("save").at("Level"), 5);
    EXPECT_FALSE(next.at("game").at("BonusLevel"));
    EXPECT_EQ(Custom(next, "rv_bonus_level"), 1);
    EXPECT_EQ(RewardedAds(next, "bonus_level", "complete"), 0);
}

TEST_F(BonusOffer, ClaimingPlaysTheHotdogCrowdAndTheWinLeadsToTheRegularLevel) {
    const RunResult run =
        Run(ToTheOffer() + "seconds 0.5\nads outcome close\ntap-ui ClaimButton\nseconds 7\ndump " +
            Path("closed.json") +
            "\nuntil panel UIPanelBonusPopup open 1\nseconds 1\ntap-ui ClaimButton\n"
            "until scene Yard 20\nuntil state MenuState 10\nframes 5\ndump " +
            Path("yard.json") +
            "\ntap 540 960\nautopilot on\nuntil panel UIPanelWin open 120\nautopilot off\n"
            "dump " +
            Path("ended.json") + "\nseconds 6.5\ndump " + Path("bonuswin.json") +
            "\ntap-ui NextButton\nuntil scene Forest 10\nuntil state MenuState 10\nframes 3\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const nlohmann::json closed = Dump("closed.json");
    EXPECT_EQ(RewardedAds(closed, "bonus_level", "closed"), 1);
    EXPECT_TRUE(closed.at("panels").at("UIPanelBonusPopup")) << "the offer stays";
    EXPECT_EQ(closed.at("scene"), "Forest");

    const nlohmann::json yard = Dump("yard.json");
    EXPECT_TRUE(yard.at("game").at("BonusLevel"));
    EXPECT_TRUE(yard.at("panels").at("UIPanelBonusLevel"));
    EXPECT_EQ(TextOf(yard, "TitleText"), "HOTDOG HEAVEN!");
    const int crowd = yard.at("game").at("AllTargetsCount");

    const nlohmann::json ended = Dump("ended.json");
    EXPECT_FALSE(ended.at("panels").at("UIPanelBonusLevel")) << "the end state closes the banner";
    EXPECT_EQ(ended.at("game").at("EliminatedTargetsCount"), crowd);

    const nlohmann::json won = Dump("bonuswin.json");
    EXPECT_EQ(TextOf(won, "LevelText"), "BONUS LEVEL\n<size=17.5>COMPLETE</size>");
    EXPECT_EQ(won.at("save").at("Level"), 5) << "a bonus level does not advance the index";
    const int before = Dump("offer.json").at("save").at("Currency");
    EXPECT_EQ(won.at("save").at("Currency").get<int>() - before, 15 * crowd + 10);
    EXPECT_EQ(15 * crowd + 10, 100) << "the reward the offer promised";

    const nlohmann::json next = Dump();
    EXPECT_EQ(next.at("scene"), "Forest");
    EXPECT_FALSE(next.at("game").at("BonusLevel"));
    EXPECT_EQ(next.at("save").at("Level"), 5);
    EXPECT_EQ(RewardedAds(next, "bonus_level", "complete"), 1);
}

}  // namespace
