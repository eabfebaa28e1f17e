#pragma once
// The frame loop's side of the tween system (engine only; game code uses platform/tween.h).

#include <cstddef>

#include "platform/tween.h"

// Advances every tween of `phase` once. The frame loop calls it once per frame for
// TweenPhase::Update (after the game's update callbacks and the UI) and for TweenPhase::Late (in
// the late-update phase), with the frame's scaled delta and its unscaled real delta, and once per
// fixed step for TweenPhase::Fixed with the fixed step length as both deltas (no fixed steps run
// while the time scale is 0). Kill callbacks of tweens that went away during the pass run at its
// end.
void RunTweenPass(TweenPhase phase, float scaledDelta, float unscaledDelta);

// Engine reset (between tests, on shutdown): every tween goes away without any callback, and the
// global tween time scale returns to 1. Handles to them become inactive.
void KillAllTweens();

// Tweens created and not yet killed or completed.
std::size_t ActiveTweenCount();
