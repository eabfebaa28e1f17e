#pragma once
// A singleton component that runs one State at a time. A transition runs the old state's exit
// routine to its end, then the new state's enter routine to its end; meanwhile no state gets
// per-frame updates and further requests are dropped, not queued.
//
// The states are owned by the concrete machine (usually as its members) and live as long as it.

#include "game/core/Singleton.h"
#include "game/core/State.h"
#include "platform/routine.h"

template <class T>
class StateMachine : public Singleton<T> {
public:
    // The state entered last; empty until the first transition reached its enter step.
    State* CurrentState = nullptr;
    // True from a SetState that was accepted until the new state's enter routine has ended.
    bool InTransition = false;

    // Requests a transition to `state`. Dropped while a transition runs and when `state` is already
    // current. The transition starts inside the call, so InTransition is true when it returns.
    void SetState(State& state) {
        if (InTransition || &state == CurrentState)
            return;
        this->StartRoutine(TransitiontoState(&state));
    }

protected:
    // The machine's per-frame step: the current state's Update, unless a transition runs.
    void OnUpdate() override {
        if (InTransition)
            return;
        if (CurrentState)
            CurrentState->Update();
    }

private:
    Routine TransitiontoState(State* state) {
        InTransition = true;
        if (CurrentState)
            co_await CurrentState->ExitState();
        CurrentState = state;
        co_await state->EnterState();
        InTransition = false;
    }
};
