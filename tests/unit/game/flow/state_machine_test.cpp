// StateMachine<T>: transitions run exit then enter to their ends, requests during a transition or
// for the current state are dropped, and no state is updated while a transition runs.

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/StateMachine.h"
#include "game_fixture.h"

namespace {

// A state whose enter and exit routines last a given number of frames and record what happens.
class ProbeState : public State {
public:
    // The log is kept by reference, so it must outlive the state. States that share one log show
    // their relative order in it.
    ProbeState(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}

    // The counts are read when a routine runs, so a test sets them before the request. With 0 the
    // routine never waits and finishes inside the call that started it.
    int EnterFrames = 0;
    int ExitFrames = 0;
    int Updates = 0;

    // The two entries bracket the waiting: with EnterFrames at 2, "entered" follows "enter" two
    // frames later. A log with only the first entry means the routine was still running.
    Routine EnterState() override {
        log_.push_back(name_ + ".enter");
        for (int i = 0; i < EnterFrames; ++i)
            co_await NextFrame();
        log_.push_back(name_ + ".entered");
    }
    Routine ExitState() override {
        log_.push_back(name_ + ".exit");
        for (int i = 0; i < ExitFrames; ++i)
            co_await NextFrame();
        log_.push_back(name_ + ".exited");
    }
    void Update() override { ++Updates; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class Machine : public StateMachine<Machine> {
public:
    static constexpr std::string_view FullTypeName = "Machine";
    // All three states write to this list. It is declared before them, so it is constructed first
    // and destroyed last.
    std::vector<std::string> Log;
    ProbeState A{"A", Log};
    ProbeState B{"B", Log};
    ProbeState C{"C", Log};
};

class StateMachineTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        machine_ = GameObject::Create("Machine")->AddComponent<Machine>();
        Frames();  // started: updates run from now on
    }
    Machine* machine_ = nullptr;
};

TEST_F(StateMachineTest, FirstRequestEntersAtOnceAndEndsWhenTheEnterRoutineEnds) {
    // Two waits keep the transition open across the first frame below and end it in the second.
    machine_->A.EnterFrames = 2;

    machine_->SetState(machine_->A);

    EXPECT_TRUE(machine_->InTransition) << "set inside SetState";
    EXPECT_EQ(machine_->CurrentState, &machine_->A) << "no previous state: entered at once";
    Frames();
    EXPECT_TRUE(machine_->InTransition);
    Frames();
    EXPECT_FALSE(machine_->InTransition);
    EXPECT_EQ((std::vector<std::string>{"A.enter", "A.entered"}), machine_->Log);
}

TEST_F(StateMachineTest, OldStateExitsCompletelyBeforeTheNewOneIsEntered) {
    // EnterFrames is still 0, so this transition is over when the call returns and the request for
    // B can be accepted.
    machine_->SetState(machine_->A);
    machine_->A.ExitFrames = 2;
    machine_->B.EnterFrames = 1;
    // Drops A's own enter entries, leaving only the change from A to B to compare.
    machine_->Log.clear();

    machine_->SetState(machine_->B);
    EXPECT_EQ(machine_->CurrentState, &machine_->A) << "current until its exit routine ended";
    // The second frame ends A's exit, and B's enter begins in that same frame. B's single wait
    // then needs one frame more.
    Frames(2);
    EXPECT_EQ(machine_->CurrentState, &machine_->B);
    EXPECT_TRUE(machine_->InTransition);
    Frames();
    EXPECT_FALSE(machine_->InTransition);
    EXPECT_EQ((std::vector<std::string>{"A.exit", "A.exited", "B.enter", "B.entered"}),
              machine_->Log);
}

TEST_F(StateMachineTest, RequestsDuringATransitionAreDroppedNotQueued) {
    machine_->SetState(machine_->A);
    machine_->A.ExitFrames = 2;
    machine_->B.EnterFrames = 2;
    machine_->SetState(machine_->B);

    // A's exit is already running here, although CurrentState is still A.
    machine_->SetState(machine_->C);  // in the same call chain as the accepted request
    Frames();
    machine_->SetState(machine_->C);  // during A's exit
    // Three frames have now passed: two for A's exit, and the third inside B's two-frame enter.
    // The next request therefore falls in the second half of the transition.
    Frames(2);
    machine_->SetState(machine_->C);  // during B's enter
    while (machine_->InTransition)
        Frames();

    EXPECT_EQ(machine_->CurrentState, &machine_->B);
    EXPECT_EQ(std::count(machine_->Log.begin(), machine_->Log.end(), "C.enter"), 0);
    Frames(3);
    EXPECT_EQ(machine_->CurrentState, &machine_->B) << "nothing was queued";

    machine_->SetState(machine_->C);  // B's exit and C's enter take no frame
    EXPECT_EQ(machine_->CurrentState, &machine_->C) << "accepted once the transition has ended";
    EXPECT_EQ(std::count(machine_->Log.begin(), machine_->Log.end(), "C.enter"), 1);
}

TEST_F(StateMachineTest, RequestForTheCurrentStateIsDropped) {
    machine_->SetState(machine_->A);
    Frames();
    // Empties the log after A's enter, so any entry found later comes from the repeated request.
    machine_->Log.clear();

    machine_->SetState(machine_->A);

    EXPECT_FALSE(machine_->InTransition);
    EXPECT_TRUE(machine_->Log.empty()) << "no exit, no enter";
}

TEST_F(StateMachineTest, CurrentStateIsUpdatedEachFrameButNeverDuringATransition) {
    machine_->SetState(machine_->A);
    Frames();
    // The test compares differences, so it does not matter how many updates came before this
    // point.
    const int before = machine_->A.Updates;
    Frames(3);
    EXPECT_EQ(machine_->A.Updates, before + 3);

    machine_->A.ExitFrames = 3;
    machine_->B.EnterFrames = 3;
    machine_->SetState(machine_->B);
    // The transition lasts six frames, three for A's exit and three for B's enter. A is still
    // CurrentState during its exit, so being current is not enough to be updated.
    const int atRequest = machine_->A.Updates;
    while (machine_->InTransition)
        Frames();
    EXPECT_EQ(machine_->A.Updates, atRequest) << "the leaving state was not updated";
    EXPECT_EQ(machine_->B.Updates, 0) << "the entering state was not updated";

    // Updates for B start with the first frame after the transition, giving exactly two.
    Frames(2);
    EXPECT_EQ(machine_->B.Updates, 2);
}

// CurrentState is null until the first request, so frames that run before it must pass without
// touching a state.
TEST_F(StateMachineTest, MachineWithoutAStateUpdatesNothing) {
    Frames(3);
    EXPECT_EQ(machine_->CurrentState, nullptr);
    EXPECT_EQ(machine_->A.Updates + machine_->B.Updates + machine_->C.Updates, 0);
}

}  // namespace
