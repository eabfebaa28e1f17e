// The game manager's referee duties: choosing the current target, counting right and wrong
// eliminations, ending the level once (won or lost) through the state machine, and the VIP offer's
// steps. People are bare Target components; nothing here stings anyone.

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Target.h"
#include "game_fixture.h"

namespace {

// Plays small levels through the game manager and checks what it decides and in which order it
// reports it. SetUp starts the state machine first, because the end of a level passes through it.
// MakeLevel then creates the people and the manager and turns the manager's signals into strings
// in events_. Tests that compare the order of signals clear that list just before the part they
// look at, then sting people or let the player die.
class GameManagerFlow : public GameFlowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFlowTest::SetUp());
        // Leaves the machine in the menu state; the levels here end from there without entering
        // the game state.
        StartStateMachine();
    }

    // People first, then the manager, which collects them when it is created.
    GameManager& MakeLevel(const std::vector<std::string>& names) {
        // The order of names matters: people_[i] is the person of names[i], and the first one
        // listed becomes the current target.
        for (const std::string& name : names) {
            people_.push_back(GameObject::Create(name)->AddComponent<Target>());
        }
        manager_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager_->OnEnd.Subscribe([this] { events_.push_back("end"); });
        manager_->OnDeath.Subscribe([this](GameManager::DeathReasons reason) {
            events_.push_back(reason == GameManager::DeathReasons::Hit ? "death:hit" : "death");
        });
        manager_->OnTargetEliminated.Subscribe([this](bool correct) {
            events_.push_back(correct ? "eliminated:right" : "eliminated:wrong");
        });
        manager_->OnGetNewTarget.Subscribe([this](Target* target) {
            // A null target is logged as "target:none" and not dereferenced.
            events_.push_back("target:" + (target ? target->Name() : std::string("none")));
        });
        return *manager_;
    }

    std::vector<Target*> people_;
    std::vector<std::string> events_;
};

TEST_F(GameManagerFlow, CreationCollectsThePeopleAndPicksTheFirstAsCurrentTarget) {
    GameManager& manager = MakeLevel({"A", "B", "C"});
    EXPECT_EQ(manager.AllTargetsCount, 3);
    ASSERT_EQ(manager.Targets.size(), 3u);
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[0]);
    EXPECT_FLOAT_EQ(manager.DefaultSpeed, 2.5f);
}

// The handover is announced before the elimination is reported. The third sting finds nobody left,
// so "end" takes the place of a new target. Three right stings pay 3 * 10 + 10 = 40.
TEST_F(GameManagerFlow, StingingTheCurrentTargetThreeTimesWinsOnceAndPaysForty) {
    GameManager& manager = MakeLevel({"A", "B", "C"});
    events_.clear();
    for (int i = 0; i < 3; ++i)
        Eliminate(manager.CurrentTarget.Get());

    EXPECT_EQ(events_, (std::vector<std::string>{"target:B", "eliminated:right", "target:C",
                                                 "eliminated:right", "end", "eliminated:right"}));
    EXPECT_EQ(manager.EliminatedTargetsCount, 3);
    EXPECT_EQ(manager.WrongTargetCount, 0);
    EXPECT_EQ(manager.GetCurrencyReward(), 40);
    EXPECT_TRUE(machine_->EndState.PlayerWon);
    Frames(30);
    EXPECT_EQ(machine_->CurrentState, &machine_->EndState);
}

// C is stung out of turn, so A stays current. A and B follow, and with C already dead the third
// elimination wins the level. C still counts among the three but pays 5 less, so 35 and not 40.
TEST_F(GameManagerFlow, AWrongTargetKeepsTheCurrentOneAndCostsFive) {
    GameManager& manager = MakeLevel({"A", "B", "C"});
    Target* current = manager.CurrentTarget.Get();
    Eliminate(people_[2]);
    EXPECT_EQ(manager.WrongTargetCount, 1);
    EXPECT_EQ(manager.CurrentTarget.Get(), current);

    Eliminate(people_[0]);
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[1]);
    Eliminate(people_[1]);
    EXPECT_EQ(manager.EliminatedTargetsCount, 3);
    EXPECT_EQ(manager.GetCurrencyReward(), 35);
    EXPECT_TRUE(machine_->EndState.PlayerWon);
}

TEST_F(GameManagerFlow, TheNextTargetSkipsTheDeadAndWrapsAround) {
    GameManager& manager = MakeLevel({"A", "B", "C", "D"});
    // Setting IsDead directly goes round EliminateTarget, so the test sets the eliminated count
    // itself before it asks for a new target. With D dead and a count of 3, the choice wraps to A.
    people_[3]->IsDead = true;  // blown up earlier
    manager.EliminatedTargetsCount = 3;
    manager.GetNewTarget();
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[0]);

    people_[0]->IsDead = true;
    manager.EliminatedTargetsCount = 1;
    manager.GetNewTarget();
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[1]);
}

TEST_F(GameManagerFlow, DeathEndsTheLevelAsLostOnceThenReportsTheReason) {
    GameManager& manager = MakeLevel({"A", "B"});
    events_.clear();
    manager.PlayerDied(GameManager::DeathReasons::Hit);
    EXPECT_EQ(events_, (std::vector<std::string>{"end", "death:hit"}));
    EXPECT_FALSE(machine_->EndState.PlayerWon);
    // Gives the machine time to arrive in the end state, which the repeated calls below depend on.
    Frames(30);
    ASSERT_EQ(machine_->CurrentState, &machine_->EndState);

    // Once the end state is current, ending again changes nothing.
    manager.PlayerDied(GameManager::DeathReasons::Hit);
    manager.EndLevel(true);
    // The one new entry comes from the second death: its reason is still reported, but there is no
    // second "end", and EndLevel(true) does not turn the loss into a win.
    EXPECT_EQ(events_, (std::vector<std::string>{"end", "death:hit", "death:hit"}));
    EXPECT_FALSE(machine_->EndState.PlayerWon);
}

// B is still announced after A's elimination. The second sting brings the count to 2 of 2, which
// would win a running level, yet no "end" follows and the loss stands.
TEST_F(GameManagerFlow, EliminationsAfterTheEndStillCountButEndNothingMore) {
    GameManager& manager = MakeLevel({"A", "B"});
    manager.PlayerDied(GameManager::DeathReasons::Hit);
    Frames(30);
    events_.clear();
    Eliminate(people_[0]);
    Eliminate(people_[1]);
    EXPECT_EQ(manager.EliminatedTargetsCount, 2);
    EXPECT_EQ(events_,
              (std::vector<std::string>{"target:B", "eliminated:right", "eliminated:right"}));
    EXPECT_FALSE(machine_->EndState.PlayerWon);
}

TEST_F(GameManagerFlow, ABonusLevelPlacesNothingAndChoosesNoTargets) {
    // Must be set before MakeLevel, because the manager decides at its creation whether to collect
    // people.
    GameManager::BonusLevel = true;
    GameManager& manager = MakeLevel({"A", "B"});
    EXPECT_EQ(manager.AllTargetsCount, 0);
    EXPECT_TRUE(manager.Targets.empty());
    EXPECT_FALSE(manager.CurrentTarget);

    // The bonus level controller counts the people itself; every sting counts as right.
    manager.AllTargetsCount = 2;
    // With a count of 2, one sting does not finish the level, so no "end" is expected in the list.
    manager.CurrentTarget = people_[1];
    events_.clear();
    Eliminate(people_[1]);
    EXPECT_EQ(events_, (std::vector<std::string>{"eliminated:right"}));
    // The stung person stays the current target: in a bonus level the manager picks no successor.
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[1]);
}

// Within MakeLevel the name "VIP" is all that sets this person apart. Accepting and then declining
// on the same manager covers both answers: the count stays at 3 after the first and drops to 2
// after the second, along with the list.
TEST_F(GameManagerFlow, TheVipIsHiddenForTheOfferThenJoinsOrLeavesTheLevel) {
    GameManager& manager = MakeLevel({"A", "B", "VIP"});
    EXPECT_EQ(manager.AllTargetsCount, 3);
    ASSERT_TRUE(manager.ShowVIPLevel());
    EXPECT_FALSE(people_[2]->GetGameObject().ActiveSelf());

    manager.SetupVIPTarget();
    EXPECT_TRUE(GameManager::VIPLevel);
    EXPECT_TRUE(people_[2]->GetGameObject().ActiveSelf());
    EXPECT_EQ(manager.AllTargetsCount, 3);  // the list already held the VIP

    manager.DeclineVIPTarget();
    EXPECT_FALSE(GameManager::VIPLevel);
    EXPECT_FALSE(people_[2]->GetGameObject().ActiveSelf());
    EXPECT_EQ(manager.AllTargetsCount, 2);
    EXPECT_EQ(manager.Targets.size(), 2u);
}

TEST_F(GameManagerFlow, DecliningTheVipThatWasTheCurrentTargetHandsOverToTheNextPerson) {
    GameManager& manager = MakeLevel({"VIP", "A", "B"});
    ASSERT_EQ(manager.CurrentTarget.Get(), people_[0]) << "the first person listed goes first";
    ASSERT_TRUE(manager.ShowVIPLevel());
    int announced = 0;
    // Subscribed after the offer is shown, so the counter sees just the handover that declining
    // causes.
    manager.OnGetNewTarget.Subscribe([&](Target*) { ++announced; });

    manager.DeclineVIPTarget();
    EXPECT_EQ(manager.AllTargetsCount, 2);
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[1]) << "never the person who is not there";
    EXPECT_EQ(announced, 1);
}

// The counterpart of the test above: the VIP is last in the list, so removing it leaves A as the
// current target.
TEST_F(GameManagerFlow, DecliningTheVipKeepsARegularCurrentTarget) {
    GameManager& manager = MakeLevel({"A", "B", "VIP"});
    ASSERT_TRUE(manager.ShowVIPLevel());
    manager.DeclineVIPTarget();
    EXPECT_EQ(manager.CurrentTarget.Get(), people_[0]);
}

TEST_F(GameManagerFlow, ALevelWithoutAVipHasNoOffer) {
    GameManager& manager = MakeLevel({"A"});
    EXPECT_FALSE(manager.ShowVIPLevel());
    EXPECT_FALSE(manager.VIPTarget);
}

}  // namespace
