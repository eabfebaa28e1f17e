#pragma once
// The level is over; the win or lose screen shows. No transition leaves it: the screens load a new
// scene instead.

#include "game/core/State.h"

class EndState : public State {
public:
    // Whether the level was won; set by whoever requests this state, before its enter routine
    // reads it.
    bool PlayerWon = false;

    // Opens the key chest first when the level brought the keys to three and waits until it has
    // closed; then the win screen for a won level or any bonus level (whose banner it closes),
    // the lose screen otherwise.
    Routine EnterState() override;
    Routine ExitState() override;
    void Update() override {}
};
