#pragma once
// The game's clocks. Kept in double inside the engine, shown as float. All values are those of the
// current frame; inside fixed-update callbacks (and everything else run by a fixed step) the delta
// and the time read the fixed step's values instead.

namespace Time {
// Scaled seconds of this frame (UnscaledDeltaTime * TimeScale); FixedDeltaTime inside a fixed step.
float DeltaTime();
// Real seconds of this frame, clamped to MaximumDeltaTime (1/3 s); 0 in the first frame.
float UnscaledDeltaTime();
// Scaled seconds since start at the beginning of this frame; the fixed step's time inside one.
float TimeSinceStart();
// Unscaled seconds since start at the beginning of this frame.
float UnscaledTime();
// Real seconds since the engine started, read live; never scaled or clamped.
float RealtimeSinceStartup();
// Scaled time of the current (or most recent) fixed step.
float FixedTime();

float TimeScale();                        // 1 by default; 0 pauses scaled time
void SetTimeScale(float scale);           // negative values are treated as 0
float FixedDeltaTime();                   // length of one fixed step, 0.02 s by default
void SetFixedDeltaTime(float seconds);    // takes effect from the next fixed step; must be > 0
float MaximumDeltaTime();                 // the clamp of a frame's delta, 1/3 s by default
void SetMaximumDeltaTime(float seconds);  // never below FixedDeltaTime
int FrameCount();                         // number of frames started (1 during the first frame)
int TargetFrameRate();  // frames per second the windowed backend aims at; -1: as fast as vsync
void SetTargetFrameRate(int framesPerSecond);
bool InFixedStep();  // true while a fixed step runs
}  // namespace Time
