// The desktop build's window: SDL.

#include "app/window.h"

#include "backends/sdl/sdl_backend.h"

// Empty means a window can open, so the text doubles as the answer and the message.
std::string WhyNoWindow() {
    if (SdlBackend::DisplayAvailable())
        return {};
    return "there is no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless, or "
           "set SDL_VIDEODRIVER=offscreen";
}

std::unique_ptr<GameWindow> OpenWindow(Engine& engine, const CommandLine& options,
                                       std::string& error) {
    SdlBackend::Options settings;
    // Without a size on the command line the backend's own defaults stay.
    settings.Width = options.Width.value_or(settings.Width);
    settings.Height = options.Height.value_or(settings.Height);
    settings.FrameSeconds = options.FrameSeconds;
    auto opened = std::make_unique<SdlBackend>(engine, settings);
    // The constructor reports failure through Ok(); the message is copied out before the return
    // destroys the backend.
    if (!opened->Ok()) {
        error = opened->Error();
        return nullptr;
    }
    return opened;
}
