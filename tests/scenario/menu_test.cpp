// The level scene's menu: a tap on the 3D scene starts the level one frame later, a tap on a
// user-interface widget does not, and repeated taps start it once.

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
    EXPECT_TRUE(EventSystem::ElementCenter("LevelText"));
    EXPECT_TRUE(EventSystem::ElementCenter("TapToPlay"));
    EXPECT_FALSE(EventSystem::RaycastAll(kSceneSpot).size()) << "the scene spot is free of widgets";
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
    TapUi("TapToPlay");
    TapUi("LevelText");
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
