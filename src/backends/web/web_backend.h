#pragma once
// The browser backend: the page's canvas with a WebGL2 context (OpenGL ES 3.0 to the renderer),
// drawn by the engine's renderer after each frame's late update. The browser presents the canvas
// when the frame's callback returns, so whoever drives the frames runs at most one per animation
// frame (see src/app/web/main.cpp).
//
// Input: touch is the primary pointer. The first finger down owns it until it lifts or the browser
// cancels it; other fingers are ignored meanwhile. The mouse's left button works too while no
// finger is down. A press and release that both fall between two frames still count as one frame
// held, as in the desktop's window.
//
// Size: the canvas is as large as the page lays it out (web/index.html fills the screen in
// portrait), and it is drawn at the device's pixel ratio, at most MaxPixelRatio pixels per CSS
// pixel. Resizes and turns of the phone are followed before each frame.
//
// The page hidden (another tab, the phone locked, the app switched) pauses the game: no frame runs
// and the pointer is let go; shown again, it goes on as if no time had passed.
//
// Sound: the page plays what the game's sound service is asked (platform/audio.h) through Web
// Audio, from the first tap or click on; see WebAudio.
//
// Frame time is measured, no faster than Time::TargetFrameRate on displays that refresh faster,
// unless a fixed frame time is given (then every frame is exactly that long).

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/game_window.h"
#include "backends/web/web_audio.h"
#include "engine/render/frame_renderer.h"
#include "engine/scene/engine.h"

class WebBackend final : public GameWindow {
public:
    struct Options {
        std::string Canvas = "#canvas";  // CSS selector of the page's canvas
        // At most this many pixels per CSS pixel: phones of ratio 3 draw a third fewer rows and
        // columns, which keeps the frame rate up on the software and mobile GPUs seen.
        double MaxPixelRatio = 2;
        std::optional<double> FrameSeconds;  // fixed frame time; measured when empty
    };

    // Makes the WebGL2 context and the renderer; check Ok() before use.
    WebBackend(Engine& engine, const Options& options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }  // why it could not start

    void SetPointer(bool held, Vector2 position) override;
    void MovePointer(Vector2 position) override;
    bool PointerHeld() const override { return held_; }
    Vector2 PointerPosition() const override { return position_; }

    // Whether the next frame is due: the page is shown, and at a measured frame time the target
    // frame rate allows one. Ask before each animation frame's Frame().
    bool FrameDue() const;
    // Follows the canvas's size, runs one engine frame (which draws).
    void Frame() override;
    int FramesRun() const override { return frames_; }
    double RealTime() const override { return realTime_; }

    bool SaveScreenshot(const std::string& path, std::string& error) const override;
    // The screen's edges pulse, and a phone that can vibrates briefly.
    void Pulse(float strength) override;

    // Hidden pages run no frames; the page's visibility changes call this.
    void SetHidden(bool hidden);
    bool Hidden() const { return hidden_; }
    // The canvas's size in pixels as of the last frame.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The page's sound output.
    WebAudio* Audio() { return audio_.get(); }

private:
    bool MakeContext();    // the WebGL2 context, then the renderer
    bool StartRenderer();  // a renderer on the context
    void UpdateSize();
    void StartAudio();  // in a gesture's handler
    void Press(Vector2 position);
    void Release(Vector2 position);
    Vector2 PagePointToPixels(double clientX, double clientY) const;
    double Now() const;

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL OnContextEvent(int type, const void* reserved, void* self);

    Engine& engine_;
    Options options_;
    std::string error_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    bool contextLost_ = false;
    std::unique_ptr<render::FrameRenderer> renderer_;
    std::unique_ptr<WebAudio> audio_;
    int width_ = 1, height_ = 1;           // canvas size in pixels
    double left_ = 0, top_ = 0;            // canvas position on the page, CSS pixels
    double cssWidth_ = 1, cssHeight_ = 1;  // canvas size, CSS pixels

    bool held_ = false;
    bool downUnseen_ = false;    // went down since the last frame began
    bool releaseLater_ = false;  // released before any frame saw it held
    Vector2 position_{0, 0};
    std::optional<long> finger_;  // the touch that acts as the pointer

    bool hidden_ = false;
    bool resumed_ = false;  // shown again since the last frame: that frame is a normal one long
    int frames_ = 0;
    double realTime_ = 0;
    double last_ = 0;
};
