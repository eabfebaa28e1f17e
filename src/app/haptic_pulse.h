#pragma once
// On a screen without a vibration motor, each haptic the game plays is shown as a short pulse of
// the window's edges, as strong as the haptic.

#include "backends/game_window.h"

// From now on every haptic request pulses `window`; null stops that.
void PulseForHaptics(GameWindow* window);
