// beeline: the game's program. Reads the command line, prepares the persistent data folder and the
// random generator, then runs the game on the chosen backend.

#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/engine_modules.h"
#include "app/introspection.h"
#include "app/session.h"
#include "backends/headless/headless_backend.h"
#include "game/GameInit.h"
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
    if (!options.Headless) {
        std::cerr << "beeline: this build has no window backend; run it with --headless\n";
        return 1;
    }
    if (options.DataDir)
        Storage::SetDataFolder(*options.DataDir);
    if (options.Seed)
        Random::InitState(*options.Seed);

    Engine engine;
    InstallEngineModules(engine);
    GameInit::RegisterBoot();
    engine.SetScreenSize(options.Width.value_or(1080), options.Height.value_or(1920));
    HeadlessBackend backend(engine, options.FrameSeconds.value_or(1.0 / 60.0));
    Session session(options, MakeGameIntrospection(), engine, backend);
    return session.Run();
}
