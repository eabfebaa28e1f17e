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
#include "app/haptic_pulse.h"
#include "app/introspection.h"
#include "app/narration.h"
#include "app/session.h"
#include "app/window.h"
#include "backends/headless/headless_backend.h"
#include "engine/audio/clip_bank.h"
#include "game/flow/GameInit.h"
#include "platform/random.h"
#include "platform/storage.h"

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
    if (const std::string why = options.Headless ? "" : WhyNoWindow(); !why.empty()) {
        std::cerr << "beeline: " << why << "\n";
        return 1;
    }
    if (options.DataDir)
        Storage::SetDataFolder(*options.DataDir);
    // The window keeps the synthesised sounds in the data folder, so that later starts only read
    // them. Headless runs (bots, tests) mostly start in a fresh folder and make them afresh.
    if (!options.Headless)
        audio::ClipBank::KeepGameBankIn(audio::ClipBank::CacheFile);
    if (options.Seed)
        Random::InitState(*options.Seed);

    Engine engine;
    InstallEngineModules(engine);
    GameInit::RegisterBoot();
    std::unique_ptr<FrameDriver> driver;
    GameWindow* window = nullptr;
    if (options.Headless) {
        engine.SetScreenSize(options.Width.value_or(1080), options.Height.value_or(1920));
        driver =
            std::make_unique<HeadlessBackend>(engine, options.FrameSeconds.value_or(1.0 / 60.0));
    } else {
        std::string error;
        auto opened = OpenWindow(engine, options, error);
        if (!opened) {
            std::cerr << "beeline: " << error << "\n";
            return 1;
        }
        window = opened.get();
        PulseForHaptics(window);
        driver = std::move(opened);
    }
    std::optional<NarratedDriver> narrated;
    if (options.Narrate)
        narrated.emplace(*driver, MakeGameIntrospection(), std::cout);
    FrameDriver& frames = narrated ? static_cast<FrameDriver&>(*narrated) : *driver;

    Session session(options, MakeGameIntrospection(), engine, frames);
    int status = session.Run();
    if (window) {
        PulseForHaptics(nullptr);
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
