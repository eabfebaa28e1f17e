#pragma once
// The headless backend: runs the engine without a window, for bots, tests and CI. Every frame is
// exactly `dt` seconds long, in real time as well as game time, so runs are repeatable. Input comes
// from whoever drives it (the automation script), through the same pointer state a window feeds.

#include "backends/frame_driver.h"
#include "engine/scene/engine.h"
#include "platform/math.h"

class HeadlessBackend final : public FrameDriver {
public:
    HeadlessBackend(Engine& engine, double frameSeconds);

    // The primary pointer as it will be seen from the next frame on.
    void SetPointer(bool held, Vector2 position) override;
    void MovePointer(Vector2 position) override;
    bool PointerHeld() const override { return held_; }
    Vector2 PointerPosition() const override { return position_; }

    // Runs one frame of `FrameSeconds()`.
    void Frame() override;
    int FramesRun() const override { return frames_; }
    // Real seconds since the first frame began.
    double RealTime() const override { return realTime_; }
    double FrameSeconds() const { return frameSeconds_; }

private:
    Engine& engine_;
    double frameSeconds_;
    bool held_ = false;
    Vector2 position_{0, 0};
    int frames_ = 0;
    double realTime_ = 0;
};
