// The level scene's menu: a tap on the 3D scene (or on the words inviting it) starts the level one
// frame later and closes the menu, a tap on a user-interface widget does not, and repeated taps
// start it once.

#include "booted_game.h"

namespace {

const Vector2 kSceneSpot{540, 960};  // the middle of the screen: no widget there

class Menu : public BootedGame {
protected:
    void SetUp() override {
        BootedGame::SetUp();
        ASSERT_TRUE(BootToMenu());
    }
};

TEST_F(Menu, MenuShowsTheLevelLabelAndTheStartText) {
    EXPECT_TRUE(EventSystem::ElementCenter("CurrentLevelText"));
    EXPECT_TRUE(EventSystem::ElementCenter("StartText"));
    EXPECT_FALSE(EventSystem::RaycastAll(kSceneSpot).size()) << "the scene spot is free of widgets";
}

TEST_F(Menu, TappingTheWordsStartsTheLevelAndTheMenuMakesWay) {
    for (const char* words : {"StartText", "CurrentLevelText"}) {
        SCOPED_TRACE(words);
        ASSERT_TRUE(BootToMenu());
        TapUi(words);
        Frames(2);
        EXPECT_EQ(StateName(), "GameState");
        EXPECT_FALSE(EventSystem::ElementCenter("StartText")) << "the menu closed";
        EXPECT_FALSE(EventSystem::ElementCenter("CurrentLevelText"));
        EXPECT_TRUE(EventSystem::ElementCenter("CurrencyText")) << "the top bar stays";
    }
}

TEST_F(Menu, TapOnTheSceneStartsTheGameStateOneFrameLater) {
    Press(kSceneSpot);
    EXPECT_EQ(StateName(), "MenuState");
    EXPECT_TRUE(Machine()->InTransition) << "the request was taken in the tap's frame";

    Frame();
    EXPECT_EQ(StateName(), "GameState");
    EXPECT_EQ(Progressions("start"), 1);
    Release();
    EXPECT_FALSE(Machine()->InTransition);
}

TEST_F(Menu, TapOnAMenuWidgetDoesNotStartTheGame) {
    TapUi("CurrencyText");
    TapUi("CurrencyIcon");
    Frames(5);

    EXPECT_EQ(StateName(), "MenuState");
    EXPECT_FALSE(Machine()->InTransition);
    EXPECT_EQ(Progressions("start"), 0);
}

TEST_F(Menu, TapsWhileTheMenuGivesWayStartTheGameOnce) {
    Tap(kSceneSpot);
    Tap(kSceneSpot);
    Tap(kSceneSpot);
    Frames(5);

    EXPECT_EQ(StateName(), "GameState");
    EXPECT_EQ(Progressions("start"), 1);
}

TEST_F(Menu, LevelStartIsReportedWithTheZeroBasedLevelIndex) {
    SaveMgr::Data->Level = 7;
    Tap(kSceneSpot);

    bool found = false;
    for (const Json& event : LocalAnalytics::Instance().Events()) {
        if (event.value("name", "") != "progression")
            continue;
        found = true;
        EXPECT_EQ(event.value("status", ""), "start");
        EXPECT_EQ(event.value("environment", ""), "game");
        EXPECT_EQ(event.value("stage", ""), "7");
    }
    EXPECT_TRUE(found);
}

}  // namespace
