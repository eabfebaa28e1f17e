#pragma once
// The windowed backend: an SDL2 window (portrait 540 x 960 by default, resizable) with an OpenGL
// 3.3 core context (OpenGL ES 3.0 when that is all there is), drawn by the engine's renderer after
// each frame's late update. The left mouse button is the primary pointer, and so is the first
// finger on a touch screen; a press and release that both fall between two frames still count as
// one frame held. Closing the window asks the application to quit, so the run ends as if the game
// had called Application::Quit and the quit callbacks run at shutdown.
//
// Frame time is measured (with vsync, and no faster than Time::TargetFrameRate when that is set),
// unless a fixed frame time is given: then every frame is exactly that long in game and real time
// and frames follow each other as fast as they can be drawn (replays, bots, benchmarks).
//
// Works with a display (X11, Wayland) and with SDL's "offscreen" video driver (no display at all).
//
// Sound: the window plays what the game's sound service is asked (platform/audio.h) through SDL's
// audio, starting at the first tap or click; see SdlAudio.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/game_window.h"
#include "engine/render/frame_renderer.h"
#include "engine/scene/engine.h"

struct SDL_Window;
class SdlAudio;
class DebugOverlay;

class SdlBackend final : public GameWindow {
public:
    struct Options {
        int Width = 540;  // window size in pixels
        int Height = 960;
        std::optional<double> FrameSeconds;  // fixed frame time; measured when empty
        std::string Title = "Beeline";
        bool Sound = true;  // play the game's sounds
    };

    // Opens the window; check Ok() before use.
    SdlBackend(Engine& engine, const Options& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool Ok() const { return window_ != nullptr; }
    const std::string& Error() const { return error_; }  // why the window could not open

    // Whether a window can be opened here: a display, or the offscreen video driver.
    static bool DisplayAvailable();

    void SetPointer(bool held, Vector2 position) override;
    void MovePointer(Vector2 position) override;
    bool PointerHeld() const override { return held_; }
    Vector2 PointerPosition() const override { return position_; }

    // Handles window events, runs one engine frame (which draws) and shows it.
    void Frame() override;
    int FramesRun() const override { return frames_; }
    double RealTime() const override { return realTime_; }
    bool CloseRequested() const override { return closeRequested_; }

    // Writes the last frame drawn as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error) const override;
    // The last frame drawn: RGBA, top row first.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // A short pulse of the screen's edges (the desktop's stand-in for a haptic tap).
    void Pulse(float strength) override;
    // The sound output; nullptr when the window plays no sound.
    SdlAudio* Audio() const { return audio_.get(); }

private:
    void PollEvents();
    void Press(Vector2 position);
    void Release(Vector2 position);
    Vector2 WindowToPixels(float x, float y) const;  // window points to pixels, y up
    void UpdateSize();
    double Now() const;

    Engine& engine_;
    Options options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<render::FrameRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<DebugOverlay> overlay_;  // the debug console's panel, when it can start
    // The last frame with the console's panel on it (top row first), while the panel is shown:
    // the renderer's own frame does not hold the panel.
    std::vector<std::uint8_t> overlayFrame_;
    int width_ = 0, height_ = 0;  // drawable size in pixels

    bool held_ = false;
    bool downUnseen_ = false;    // went down since the last frame began
    bool releaseLater_ = false;  // released before any frame saw it held
    Vector2 position_{0, 0};
    std::optional<std::int64_t> finger_;  // the touch that acts as the pointer

    int vsyncRate_ = 0;  // refreshes per second when swaps wait for vsync, else 0
    bool closeRequested_ = false;
    int frames_ = 0;
    double realTime_ = 0;
    double start_ = 0, last_ = 0;
};
