// The win and lose screens on the shipped canvas: what they show, what they pay and save, and the
// rules of the win screen's level table and unlock percentage.

#include <string>

#include "game/ui/UIPanelLose.h"
#include "game/ui/UIPanelWin.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "unit/game/level/camera_fixture.h"

namespace {

using VeskStudios::UIPanelLose;
using VeskStudios::UIPanelWin;

class EndScreens : public ForestLevelTest {
protected:
    // A level of two people far from the bee's path, started.
    void Play() {
        LoadForest(Vector3(0, 1.5f, 0),
                   {PersonAt("P0", Vector3(-30, 0, 60)), PersonAt("P1", Vector3(30, 0, 60))});
        StartGame();
        // The level can end once the game state has been entered.
        ASSERT_TRUE(RunUntil(
            [&] {
                return machine_->CurrentState == &machine_->GameState && !machine_->InTransition;
            },
            2));
    }
    // Ends the level and runs until `panel` has finished building up.
    template <class Panel>
    Panel* EndAndWait(bool won, double seconds = 5) {
        manager_->EndLevel(won);
        EXPECT_TRUE(RunUntil([] { return FindObjectOfType<Panel>() != nullptr; }, 3));
        Frames(static_cast<int>(seconds * 60));
        return FindObjectOfType<Panel>();
    }
    static std::string TextOf(const Ref<Text>& text) { return text ? text->GetText() : "<none>"; }
};

TEST_F(EndScreens, ABonusLevelWinPaysFifteenPerPersonKeepsTheLevelAndClearsTheFlags) {
    SaveMgr::Data->Level = 4;
    GameManager::BonusLevel = true;
    GameManager::VIPLevel = true;
    Play();
    manager_->EliminatedTargetsCount = 2;
    manager_->AllTargetsCount = 2;
    const int before = SaveMgr::Data->Currency;

    UIPanelWin* win = EndAndWait<UIPanelWin>(true);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(TextOf(win->LevelText), "BONUS LEVEL\n<size=17.5>COMPLETE</size>");
    EXPECT_FALSE(win->WorldText->GetGameObject().ActiveSelf());
    EXPECT_EQ(SaveMgr::Data->Level, 4);
    // 15 per person and 10, plus the accepted VIP's bonus: 50 at index 4, × 1.5.
    EXPECT_EQ(SaveMgr::Data->Currency, before + 15 * 2 + 10 + 75);
    EXPECT_EQ(TextOf(win->CurrencyRewardText), "+115");
    EXPECT_FALSE(GameManager::BonusLevel);
    EXPECT_FALSE(GameManager::VIPLevel);
    EXPECT_TRUE(win->NextButton->GetGameObject().ActiveSelf());
}

TEST_F(EndScreens, ARegularWinShowsTheLevelJustWonAndPaysWithTheHiveBonus) {
    SaveMgr::Data->Level = 6;
    SaveMgr::Data->CurrentHive = 1;  // a quarter more, rounded half to even
    Play();
    manager_->EliminatedTargetsCount = 2;
    manager_->WrongTargetCount = 1;
    manager_->AllTargetsCount = 2;

    UIPanelWin* win = EndAndWait<UIPanelWin>(true);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(TextOf(win->LevelText), "LEVEL 7\n<size=17.5>ALL TARGETS ELIMINATED</size>");
    EXPECT_EQ(SaveMgr::Data->Level, 7);
    EXPECT_EQ(SaveMgr::Data->Currency, 31);  // (20 − 5 + 10) × 1.25 = 31.25
}

TEST_F(EndScreens, TheRewardIsSavedInTheSameWriteAsTheLevelsAdvance) {
    Play();
    manager_->EliminatedTargetsCount = 2;
    manager_->AllTargetsCount = 2;
    const int before = SaveMgr::Data->Currency;
    UIPanelWin* win = EndAndWait<UIPanelWin>(true, 0.1);  // long before the coins fly
    ASSERT_NE(win, nullptr);
    const auto bytes = Storage::ReadAllBytes(SaveMgr::FilePath());
    ASSERT_TRUE(bytes);
    const Nrbf::Result<SaveData> stored = SaveData::Deserialize(*bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.Value->Level, 1);
    EXPECT_EQ(stored.Value->Currency, before + 30);

    Frames(5 * 60);  // the coins have flown: paid once
    EXPECT_EQ(SaveMgr::Data->Currency, before + 30);
}

TEST_F(EndScreens, EveryWinOfTheLastTableEntryCountsALoop) {
    // The test's level table has one entry: every win passes its end.
    Play();
    EndAndWait<UIPanelWin>(true, 1);
    EXPECT_EQ(SaveMgr::Data->Loops, 1);
    EXPECT_EQ(SaveMgr::Data->Level, 1);
}

TEST_F(EndScreens, TheLastEntryOfTheTable) {
    const struct {
        int Level, Count;
        bool Last;
    } cases[] = {{29, 30, true}, {59, 30, true}, {28, 30, false}, {30, 30, false},
                 {0, 1, true},   {4, 5, true},   {5, 5, false},   {3, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(UIPanelWin::IsLastOfTable(c.Level, c.Count), c.Last)
            << c.Level << " of " << c.Count;
    }
}

TEST_F(EndScreens, TheUnlockPercentageRoundsHalfToEven) {
    EXPECT_EQ(UIPanelWin::PercentText(0.9f), "90%");
    EXPECT_EQ(UIPanelWin::PercentText(0.125f), "12%");
    EXPECT_EQ(UIPanelWin::PercentText(0.375f), "38%");
    EXPECT_EQ(UIPanelWin::PercentText(0), "0%");
}

TEST_F(EndScreens, TheGlowTurnsWhileTheScreenIsOpen) {
    Play();
    UIPanelWin* win = EndAndWait<UIPanelWin>(true, 1);
    ASSERT_NE(win, nullptr);
    const float before = win->Glow->GetTransform().LocalEulerAngles().z;
    Frames(30);  // half a second: −25 degrees
    float turned = win->Glow->GetTransform().LocalEulerAngles().z - before;
    if (turned > 180)
        turned -= 360;
    EXPECT_NEAR(turned, -25, 0.5f);
}

TEST_F(EndScreens, ALostLevelShowsTheReasonAndPaysAtOnce) {
    SaveMgr::Data->Level = 2;
    Play();
    manager_->EliminatedTargetsCount = 2;
    manager_->WrongTargetCount = 1;
    const int before = SaveMgr::Data->Currency;
    manager_->PlayerDied(GameManager::DeathReasons::Hit);
    ASSERT_TRUE(RunUntil([] { return FindObjectOfType<UIPanelLose>() != nullptr; }, 3));
    UIPanelLose* lose = FindObjectOfType<UIPanelLose>();
    EXPECT_EQ(SaveMgr::Data->Currency, before + 25);  // paid when the screen opens
    Frames(90);
    EXPECT_EQ(TextOf(lose->ReasonText), "SMACKDOWN");
    EXPECT_EQ(TextOf(lose->ResultsText), "LEVEL 3\n FAILED");
    EXPECT_EQ(TextOf(lose->CurrencyRewardText), "+25");
    EXPECT_EQ(SaveMgr::Data->Level, 2);
    EXPECT_FALSE(lose->SkipButton->GetGameObject().ActiveSelf());  // it would do nothing

    lose->UpdateReason(GameManager::DeathReasons::Stamina);
    EXPECT_EQ(TextOf(lose->ReasonText), "");
}

}  // namespace
