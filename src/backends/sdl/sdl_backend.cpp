/*
 * Runs the game in an SDL window. Each Frame() drains the events into one pointer state, passes
 * size and pointer to the engine, works out the time step, and runs the engine, whose render hook
 * draws through the renderer. The debug panel then goes on top and the buffers are swapped. The
 * constructor either completes or undoes its work and leaves window_ null, which the rest of the
 * class takes as not open. The engine and the sound service hold callbacks and pointers into this
 * object, so the destructor detaches them before freeing anything.
 */
#include "backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/sdl/debug_overlay.h"
#include "backends/sdl/sdl_audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/render/png_file.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"

// The GL driver, the X and D-Bus client libraries keep allocations until the process ends. In a
// build with LeakSanitizer those are not the game's leaks; every other allocation stays checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
           "leak:libLLVM\nleak:libdbus\nleak:libX11\nleak:libxcb\nleak:libglapi\nleak:libSDL2\n"
           "leak:_dri.so\n";
}

namespace {

// Keeps every library loaded so far (the GL driver among them) mapped until the process ends, so a
// leak report at exit can still name the library an allocation came from.
void KeepLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and needs no pinning.
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                // RTLD_NOLOAD only finds a library that is already loaded, and RTLD_NODELETE marks
                // it to stay. The handle is not needed afterwards.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Any other value would end the walk at this library.
            return 0;
        },
        nullptr);
}

bool OffscreenDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

// Asks for a context of this kind; true when the window and context were made.
bool TryContext(int profile, int major, int minor, const SdlBackend::Options& options,
                SDL_Window*& window, SDL_GLContext& context) {
    // Clears what an earlier attempt asked for, so the second kind of context starts from SDL's
    // defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.Width, options.Height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        // The attributes take effect when a window is created, so each attempt makes its own
        // window and a failed one leaves none behind.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

}  // namespace

bool SdlBackend::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland) || OffscreenDriver();
}

SdlBackend::SdlBackend(Engine& engine, const Options& options)
    : engine_(engine), options_(options) {
    // Touches are read as touches; SDL would otherwise also report them as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Nor may clicks come in as touches, or one click would press the pointer by two routes.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL's video: ") + SDL_GetError();
        return;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Desktop GL is tried first; the ES context is asked for only when that fails.
    if (!TryContext(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, options_, window, context) &&
        !TryContext(SDL_GL_CONTEXT_PROFILE_ES, 3, 0, options_, window, context)) {
        error_ =
            std::string("cannot open an OpenGL 3.3 or OpenGL ES 3.0 window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    window_ = window;
    context_ = context;
    KeepLibrariesLoaded();
    // Vsync when measuring time; a fixed frame time runs frames back to back. Some servers (Xvfb)
    // cannot change the swap interval; that is harmless.
    if (SDL_GL_SetSwapInterval(options_.FrameSeconds ? 0 : 1) == 0 && !options_.FrameSeconds) {
        // Reached only when vsync was accepted and time is measured. Otherwise vsyncRate_ stays 0,
        // as it does when the display does not know its rate, and Frame() does the pacing itself.
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
            vsyncRate_ = mode.refresh_rate;
        }
    }

    std::string error;
    renderer_ = std::make_unique<render::FrameRenderer>();
    if (!renderer_->Initialise(error)) {
        error_ = "the renderer cannot start: " + error;
        // The renderer goes while its context still exists. Clearing window_ below makes Ok()
        // false and keeps the destructor from releasing everything a second time.
        renderer_.reset();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        window_ = nullptr;
        context_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    UpdateSize();
    Log::Info("Window of " + std::to_string(width_) + " x " + std::to_string(height_) +
              " pixels, drawn with " + renderer_->Description());
    engine_.SetScreenSize(width_, height_);
    // The hook reads the size at each call, so a resize is followed without setting it again.
    engine_.SetRenderHook([this] { renderer_->Render(width_, height_); });
    int profile = 0;
    // The overlay's shaders are written for GLSL 3.30, so it is made only on a desktop core
    // context, not on the ES fallback.
    if (SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile) == 0 &&
        profile == SDL_GL_CONTEXT_PROFILE_CORE) {
        overlay_ = std::make_unique<DebugOverlay>(window_, context_);
        if (!overlay_->Ready())
            overlay_.reset();
    }
    // The output is connected now but its device stays closed until the first Press(), so loops
    // started earlier are already in the mixer.
    if (options_.Sound) {
        audio_ = std::make_unique<SdlAudio>(audio::ClipBank::Game());
        RecordingAudio::Instance().SetOutput(audio_.get());
    }
    // The engine's real time comes from the same clock as the measured frame times.
    if (!options_.FrameSeconds)
        engine_.SetRealtimeSource([this] { return Now(); });
}

SdlBackend::~SdlBackend() {
    if (!window_)
        return;
    // The engine is only referenced here and can outlive the window, so the hooks that capture
    // this object are removed first.
    engine_.SetRenderHook(nullptr);
    if (audio_) {
        // The sound service holds a plain pointer, which has to be cleared before the output is
        // destroyed.
        RecordingAudio::Instance().SetOutput(nullptr);
        audio_.reset();
    }
    if (!options_.FrameSeconds)
        engine_.SetRealtimeSource(nullptr);
    // The overlay deletes GL objects as well, so it also goes before the context.
    overlay_.reset();
    renderer_.reset();  // its GL objects go before the context
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Seconds from an unspecified starting point; Frame() uses only differences between two readings.
double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Never below 1, so nothing is rendered or read back with an empty size.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

// Scales by drawable over window size and flips y. With a 540 x 960 window on a 1080 x 1920
// drawable, (100, 200) becomes (200, 1920 - 400) = (200, 1520).
Vector2 SdlBackend::WindowToPixels(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = w > 0 ? static_cast<float>(width_) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(height_) / static_cast<float>(h) : 1.0f;
    return {x * sx, static_cast<float>(height_) - y * sy};
}

// Scripted input takes the same route as the mouse, so it also starts the sound and keeps quick
// clicks.
void SdlBackend::SetPointer(bool held, Vector2 position) {
    if (held) {
        Press(position);
    } else {
        Release(position);
    }
}

void SdlBackend::MovePointer(Vector2 position) {
    position_ = position;
}

void SdlBackend::Press(Vector2 position) {
    // Sound starts with the player's first gesture, as a browser allows it.
    if (audio_ && !audio_->Started())
        audio_->Start();
    position_ = position;
    // Only a change from up to down counts as new; pressing again while held just moves the
    // pointer.
    if (!held_)
        downUnseen_ = true;
    held_ = true;
    // A new press replaces a release still waiting for its frame.
    releaseLater_ = false;
}

void SdlBackend::Release(Vector2 position) {
    position_ = position;
    // A press no frame has seen yet is kept for one frame, so a quick click is not lost.
    if (held_ && downUnseen_)
        releaseLater_ = true;
    // PointerHeld() turns false at once, even when the next frame will still be told the pointer
    // is down. That frame sees releaseLater_, clears it, and the one after sees the pointer up.
    held_ = false;
}

void SdlBackend::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (overlay_ && overlay_->HandleEvent(event))
            continue;  // the debug console's panel took it
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    closeRequested_ = true;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes out of touches carry this id; the finger events
                // handle those touches.
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT) {
                    Press(WindowToPixels(static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT) {
                    Release(WindowToPixels(static_cast<float>(event.button.x),
                                           static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // While a finger is the pointer, mouse movement must not pull it away.
                if (event.motion.which != SDL_TOUCH_MOUSEID && !finger_) {
                    position_ = WindowToPixels(static_cast<float>(event.motion.x),
                                               static_cast<float>(event.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
                // The first finger down is the pointer until it lifts; others are ignored
                // meanwhile. Touch positions run from 0 to 1 from the top left, so (0.5, 0.25) on
                // 540 x 960 pixels becomes (270, 720).
                if (!finger_) {
                    finger_ = event.tfinger.fingerId;
                    Press({event.tfinger.x * static_cast<float>(width_),
                           (1 - event.tfinger.y) * static_cast<float>(height_)});
                }
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == event.tfinger.fingerId) {
                    position_ = {event.tfinger.x * static_cast<float>(width_),
                                 (1 - event.tfinger.y) * static_cast<float>(height_)};
                }
                break;
            case SDL_FINGERUP:
                if (finger_ && *finger_ == event.tfinger.fingerId) {
                    // Frees the role for the next finger that lands. One already resting on the
                    // screen does not inherit it, since its moves match no stored id.
                    finger_.reset();
                    Release({event.tfinger.x * static_cast<float>(width_),
                             (1 - event.tfinger.y) * static_cast<float>(height_)});
                }
                break;
            default:
                break;
        }
    }
    if (closeRequested_)
        Application::Quit();
}

void SdlBackend::Frame() {
    if (!window_)
        return;
    PollEvents();
    // Size and pointer are set before the engine runs, so a resize or click just polled counts in
    // this very frame.
    engine_.SetScreenSize(width_, height_);
    engine_.SetPointer(held_ || releaseLater_, position_);
    // The engine has now been given this press, so a release in a later poll ends it in the normal
    // way.
    downUnseen_ = false;
    releaseLater_ = false;

    double delta = 0;
    if (options_.FrameSeconds) {
        // The first frame has no time step: three frames of 0.02 s end at a real time of 0.04 s.
        delta = frames_ == 0 ? 0.0 : *options_.FrameSeconds;
        realTime_ += delta;
    } else {
        if (frames_ > 0) {
            // No faster than the target frame rate; vsync paces us already unless the display
            // refreshes faster than that.
            const int target = Time::TargetFrameRate();
            // With a target of 60, a 60 Hz display is left to vsync (60 is not above 61), while a
            // 144 Hz one, or no known vsync, is held back here.
            if (target > 0 && (vsyncRate_ <= 0 || vsyncRate_ > target + 1)) {
                // Counted from the start of the previous frame: about 16.7 ms later for a target
                // of 60. Sleeping stops 2 ms early because SDL_Delay can overshoot.
                const double due = last_ + 1.0 / target;
                while (Now() < due - 0.002)
                    SDL_Delay(1);
                while (Now() < due) {
                    // the last two milliseconds are waited out precisely
                }
            }
        }
        // Read after the wait, so the step includes the time spent waiting.
        const double begin = Now();
        delta = frames_ == 0 ? 0.0 : begin - last_;
        last_ = begin;
        if (frames_ == 0)
            start_ = begin;
        realTime_ = begin - start_;
    }
    engine_.Frame(delta);
    ++frames_;
    // Left empty when the panel is not drawn, which sends ReadFrame() to the renderer's own copy.
    overlayFrame_.clear();
    if (overlay_ && overlay_->Draw(width_, height_)) {
        // Read back before the swap, after which the back buffer's contents are undefined. The
        // width is widened to size_t first, so the product is not computed in int; 540 x 960 takes
        // 2,073,600 bytes.
        std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * height_ * 4);
        // Framebuffer 0 is the window itself, where the panel was drawn.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        overlayFrame_.resize(bottomUp.size());
        // GL returns the bottom row first and callers expect the top row first: at a height of
        // 960, row 0 is copied from row 959.
        for (int y = 0; y < height_; ++y) {
            std::memcpy(&overlayFrame_[static_cast<std::size_t>(y) * row],
                        &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
        }
    }
    SDL_GL_SwapWindow(window_);
}

void SdlBackend::Pulse(float strength) {
    // There is no renderer when the window failed to open, and the pulse is then ignored.
    if (renderer_)
        renderer_->Pulse(strength);
}

bool SdlBackend::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    // The copy with the panel wins, so a screenshot shows what the player saw.
    if (!overlayFrame_.empty()) {
        rgba = overlayFrame_;
        width = width_;
        height = height_;
        return true;
    }
    return renderer_ && renderer_->ReadFrame(rgba, width, height);
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(rgba, width, height)) {
        error = "no frame has been drawn yet";
        return false;
    }
    return render::WritePng(path, rgba, width, height, error);
}
