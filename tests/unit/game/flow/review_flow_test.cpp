// How the end state decides between the win and the lose screen: a normal level keeps the outcome
// its requester reported, a bonus level always ends as won.

#include <ostream>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game_fixture.h"

namespace {

struct EndCase {
    const char* name;
    bool bonusLevel;
    bool reportedWin;
    bool expectedWin;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndStateOutcome : public GameFlowTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFlowTest::SetUp());
        StartStateMachine();
    }
};

TEST_P(EndStateOutcome, EnterDecidesTheScreen) {
    const EndCase& c = GetParam();
    ASSERT_EQ(machine_->CurrentState, &machine_->MenuState);
    GameManager::BonusLevel = c.bonusLevel;

    // As the level's end does it: request the end state, then report the outcome.
    machine_->SetState(machine_->EndState);
    machine_->EndState.PlayerWon = c.reportedWin;
    Frames(4);

    ASSERT_EQ(machine_->CurrentState, &machine_->EndState);
    EXPECT_FALSE(machine_->InTransition);
    EXPECT_EQ(machine_->EndState.PlayerWon, c.expectedWin);
}

INSTANTIATE_TEST_SUITE_P(Levels, EndStateOutcome,
                         ::testing::Values(EndCase{"NormalWon", false, true, true},
                                           EndCase{"NormalLost", false, false, false},
                                           EndCase{"BonusWon", true, true, true},
                                           EndCase{"BonusLost", true, false, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
