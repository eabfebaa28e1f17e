#pragma once
// What runs frames for the program: the headless backend or a window. The automation script, the
// autopilot and the state dump talk to the game only through this and the engine.

#include "platform/math.h"

class FrameDriver {
public:
    virtual ~FrameDriver() = default;

    // The primary pointer as it will be seen from the next frame on (pixels, origin bottom-left).
    virtual void SetPointer(bool held, Vector2 position) = 0;
    virtual void MovePointer(Vector2 position) = 0;
    virtual bool PointerHeld() const = 0;
    virtual Vector2 PointerPosition() const = 0;

    // Runs one frame.
    virtual void Frame() = 0;
    virtual int FramesRun() const = 0;
    // Real seconds since the first frame began.
    virtual double RealTime() const = 0;

    // A window keeps running after the script until the player closes it; the headless backend
    // stops.
    virtual bool Interactive() const { return false; }
    // The player asked to close the window.
    virtual bool CloseRequested() const { return false; }
};
