#pragma once
// The level is being played: the bee is flying.

#include "game/core/State.h"

class GameState : public State {
public:
    // Opens the in-level screen, starts the game manager's launch and reports the level start to
    // product analytics.
    Routine EnterState() override;
    // Stops the bee, waits 0.25 s of scaled time, then closes the in-level
    // screen and restores the time scale and the colour; while the kill cam runs it waits
    // another 2.25 s.
    Routine ExitState() override;
    void Update() override {}
};
