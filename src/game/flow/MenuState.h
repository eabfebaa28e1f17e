#pragma once
// The main menu over the waiting level. The first tap outside the user interface starts the level.

#include "game/core/State.h"

class MenuState : public State {
public:
    Routine EnterState() override;
    Routine ExitState() override;
    // Requests the game state when the pointer went down this frame outside the user interface.
    void Update() override;
};
