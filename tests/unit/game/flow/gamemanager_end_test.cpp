// The level ends once: what happens between the end and the end state's arrival (the game state's
// exit waits 0.25 s, longer in slow motion and with the kill cam) cannot end it a second time.

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Target.h"
#include "game/services/CPEAnalytics.h"
#include "game_fixture.h"

namespace {

class GameManagerEnd : public GameFlowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFlowTest::SetUp());
        StartStateMachine();
        machine_->SetState(machine_->GameState);
        Frames(2);
        for (const char* name : {"A", "B"}) {
            people_.push_back(GameObject::Create(name)->AddComponent<Target>());
        }
        manager_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager_->OnEnd.Subscribe([this] { ++ends_; });
    }

    std::vector<Target*> people_;
    int ends_ = 0;
};

TEST_F(GameManagerEnd, ADeathDuringTheWayOutKeepsTheWin) {
    ASSERT_EQ(machine_->CurrentState, &machine_->GameState);
    Eliminate(people_[0]);
    Eliminate(people_[1]);  // the level is won; the game state starts its exit
    ASSERT_TRUE(machine_->InTransition);
    manager_->PlayerDied(GameManager::DeathReasons::Hit);
    EXPECT_TRUE(machine_->EndState.PlayerWon);
    EXPECT_EQ(ends_, 1);
    Frames(120);
    EXPECT_EQ(machine_->CurrentState, &machine_->EndState);
    EXPECT_TRUE(machine_->EndState.PlayerWon);
    EXPECT_EQ(ends_, 1);
}

TEST_F(GameManagerEnd, ALateEliminationAfterADeathKeepsTheLoss) {
    manager_->PlayerDied(GameManager::DeathReasons::Hit);
    Eliminate(people_[0]);
    Eliminate(people_[1]);  // counts, but the level already ended lost
    EXPECT_EQ(manager_->EliminatedTargetsCount, 2);
    EXPECT_FALSE(machine_->EndState.PlayerWon);
    EXPECT_EQ(ends_, 1);
}

TEST_F(GameManagerEnd, EachEndOfARegularLevelCountsOnceForTheLevelMilestones) {
    manager_->PlayerDied(GameManager::DeathReasons::Hit);  // losses count too
    manager_->PlayerDied(GameManager::DeathReasons::Hit);  // the same end, not counted again
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("level"), 1);
}

TEST_F(GameManagerEnd, TheEndOfABonusLevelIsNotCounted) {
    GameManager::BonusLevel = true;
    Eliminate(people_[0]);
    Eliminate(people_[1]);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("level"), 0);
}

TEST_F(GameManagerEnd, ADeathWhileTheGameStateIsStillBeingEnteredEndsTheLevelWhenItIsIn) {
    // The menu hands over to the game again: the machine is in a transition, which would drop a
    // request for the end state.
    machine_->CurrentState = &machine_->MenuState;
    machine_->SetState(machine_->GameState);
    ASSERT_TRUE(machine_->InTransition);
    manager_->PlayerDied(GameManager::DeathReasons::Hit);
    EXPECT_EQ(ends_, 0);  // not yet: the transition runs
    Frames(120);
    EXPECT_EQ(machine_->CurrentState, &machine_->EndState);
    EXPECT_FALSE(machine_->EndState.PlayerWon);
    EXPECT_EQ(ends_, 1);
}

}  // namespace
