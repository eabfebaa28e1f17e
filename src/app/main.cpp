// beeline: the game's program. Reads the command line, prepares the persistent data folder and the
// random generator, then runs the game on the chosen backend: a window, or headless.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/engine_modules.h"
#include "app/introspection.h"
#include "app/narration.h"
#include "app/session.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "engine/sdk/haptics_standin.h"
#include "game/flow/GameInit.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace {

// How strongly the window pulses for what the haptics did.
float PulseOf(const HapticRequest& request) {
    if (request.Result == HapticRequest::Outcome::Silent)
        return 0;
    if (request.Result == HapticRequest::Outcome::Vibration)
        return 0.6f;
    switch (request.Type) {
        case HapticType::Selection:
            return 0.12f;
        case HapticType::LightImpact:
            return 0.22f;
        case HapticType::MediumImpact:
            return 0.35f;
        case HapticType::HeavyImpact:
            return 0.5f;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParseResult parsed = ParseCommandLine(arguments);
    if (!parsed.Error.empty()) {
        std::cerr << "beeline: " << parsed.Error << "\n" << Usage();
        return 2;
    }
    const CommandLine& options = parsed.Options;
    if (options.Help) {
        std::cout << Usage();
        return 0;
    }
    if (options.Headless && options.Screenshot) {
        std::cerr << "beeline: --screenshot needs the window (or SDL_VIDEODRIVER=offscreen); "
                     "--headless draws nothing\n";
        return 2;
    }
    if (!options.Headless && !SdlBackend::DisplayAvailable()) {
        std::cerr << "beeline: there is no display (DISPLAY and WAYLAND_DISPLAY are unset); run "
                     "with --headless, or set SDL_VIDEODRIVER=offscreen\n";
        return 1;
    }
    if (options.DataDir)
        Storage::SetDataFolder(*options.DataDir);
    if (options.Seed)
        Random::InitState(*options.Seed);

    Engine engine;
    InstallEngineModules(engine);
    GameInit::RegisterBoot();
    std::unique_ptr<FrameDriver> driver;
    SdlBackend* window = nullptr;
    if (options.Headless) {
        engine.SetScreenSize(options.Width.value_or(1080), options.Height.value_or(1920));
        driver =
            std::make_unique<HeadlessBackend>(engine, options.FrameSeconds.value_or(1.0 / 60.0));
    } else {
        SdlBackend::Options settings;
        settings.Width = options.Width.value_or(settings.Width);
        settings.Height = options.Height.value_or(settings.Height);
        settings.FrameSeconds = options.FrameSeconds;
        auto opened = std::make_unique<SdlBackend>(engine, settings);
        if (!opened->Ok()) {
            std::cerr << "beeline: " << opened->Error() << "\n";
            return 1;
        }
        window = opened.get();
        RecordingHaptics::Instance().SetListener(
            [window](const HapticRequest& request) { window->Pulse(PulseOf(request)); });
        driver = std::move(opened);
    }
    std::optional<NarratedDriver> narrated;
    if (options.Narrate)
        narrated.emplace(*driver, MakeGameIntrospection(), std::cout);
    FrameDriver& frames = narrated ? static_cast<FrameDriver&>(*narrated) : *driver;

    Session session(options, MakeGameIntrospection(), engine, frames);
    int status = session.Run();
    if (window) {
        RecordingHaptics::Instance().SetListener(nullptr);
        std::string error;
        // A relative path is taken from the working directory, like every path on the command line.
        if (options.Screenshot &&
            !window->SaveScreenshot(std::filesystem::absolute(*options.Screenshot).string(),
                                    error)) {
            std::cerr << "beeline: cannot save the screenshot: " << error << "\n";
            status = status ? status : 1;
        }
    }
    return status;
}
