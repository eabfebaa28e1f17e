/*
 * Entering and leaving the end state each just await NextFrame().
 */
#include "game/EndState.h"

Routine EndState::EnterState() {
    co_await NextFrame();
}

Routine EndState::ExitState() {
    co_await NextFrame();
}
