#pragma once
// A bot that flies the bee toward the current target through the pointer, the way a player does:
// it presses and drags the frame driver's pointer, and the bee's own steering turns it. It
// never moves the bee itself. While the bee cannot be steered (in the menu, in the hive, dead, at
// the level's end) it keeps the pointer up, so it never taps anything.

#include "backends/frame_driver.h"
#include "platform/math.h"

class Autopilot {
public:
    explicit Autopilot(FrameDriver& backend) : backend_(backend) {}

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Sets the pointer for the next frame. Call it right before each frame while enabled.
    void BeforeFrame();

    // The most the bot turns the bee in one frame, in degrees about each axis.
    static constexpr float MaxTurnPerFrame = 45;

private:
    void Release();

    FrameDriver& backend_;
    bool enabled_ = false;
    bool holding_ = false;  // the bot pressed the pointer and has not released it
};
