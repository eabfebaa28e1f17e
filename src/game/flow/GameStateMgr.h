#pragma once
// The state machine of a level scene: menu, game, end. It enters the menu state when first
// enabled; every level scene holds one, and a scene load brings a fresh one.

#include <string_view>

#include "game/core/StateMachine.h"
#include "game/flow/EndState.h"
#include "game/flow/GameState.h"
#include "game/flow/MenuState.h"

class GameStateMgr : public StateMachine<GameStateMgr> {
public:
    static constexpr std::string_view FullTypeName = "GameStateMgr";

    // The machine's three states, created with it.
    ::MenuState MenuState;
    ::GameState GameState;
    ::EndState EndState;

    // The class name of the current state ("MenuState", "GameState", "EndState"); empty without
    // one.
    std::string_view CurrentStateName() const;

protected:
    void OnStart() override;
};
