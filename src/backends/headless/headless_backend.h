#pragma once
// The headless backend: runs the engine without a window, for bots, tests and CI. Every frame is
// exactly `dt` seconds long, in real time as well as game time, so runs are repeatable. Input comes
// from whoever drives it (the automation script), through the same pointer state a window feeds.

#include "engine/scene/engine.h"
#include "platform/math.h"

class HeadlessBackend {
public:
    HeadlessBackend(Engine& engine, double frameSeconds);

    // The primary pointer as it will be seen from the next frame on.
    void SetPointer(bool held, Vector2 position);
    void MovePointer(Vector2 position);
    bool PointerHeld() const { return held_; }
    Vector2 PointerPosition() const { return position_; }

    // Runs one frame of `FrameSeconds()`.
    void Frame();
    int FramesRun() const { return frames_; }
    // Real seconds since the first frame began.
    double RealTime() const { return realTime_; }
    double FrameSeconds() const { return frameSeconds_; }

private:
    Engine& engine_;
    double frameSeconds_;
    bool held_ = false;
    Vector2 position_{0, 0};
    int frames_ = 0;
    double realTime_ = 0;
};
