#pragma once
// One state of a StateMachine<T>. Entering and leaving are timed routines that the machine runs on
// itself to their end; Update runs once per frame while the state is current and no transition
// runs.

#include "platform/routine.h"

class State {
public:
    virtual ~State() = default;

    // The routine run when the state is entered (after the previous state's exit routine ended).
    virtual Routine EnterState() = 0;
    // The routine run when the state is left.
    virtual Routine ExitState() = 0;
    // Called once per frame while the state is current and the machine is not in a transition.
    virtual void Update() = 0;
};
