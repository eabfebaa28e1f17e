#pragma once
// A frame driver that shows its frames to a player: the desktop's window or the page's canvas in a
// browser. It keeps running after the script until the player closes it, can keep the last frame
// as a picture, and pulses the screen as the stand-in for haptics.

#include <string>

#include "backends/frame_driver.h"

class GameWindow : public FrameDriver {
public:
    bool Interactive() const override { return true; }

    // Writes the last frame drawn as a PNG file.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) const = 0;
    // A short pulse of the screen's edges (strength 0..1), fading over a fraction of a second.
    virtual void Pulse(float strength) = 0;
};
