// Arbitrary text as an automation script. Parsing must accept it or name the line of its first
// fault; every accepted command holds numbers within the script's bounds.

#include "app/script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = ParseScript(text);
    if (!script.Error.empty()) {
        if (script.Error.rfind("script:", 0) != 0)
            std::abort();
        return 0;
    }
    for (const ScriptCommand& command : script.Commands) {
        const double numbers[] = {command.Number, command.X, command.Y, command.ClockSeconds};
        for (double n : numbers) {
            if (!std::isfinite(n))
                std::abort();
        }
        if (command.Verb == "frames" &&
            (command.Number < 0 || command.Number > ScriptLimits::MaxFrames ||
             command.Number != std::floor(command.Number)))
            std::abort();
        if ((command.Verb == "seconds" || command.Verb == "until") &&
            (command.Number < 0 || command.Number > ScriptLimits::MaxSeconds))
            std::abort();
        if (std::fabs(command.X) > ScriptLimits::MaxCoordinate ||
            std::fabs(command.Y) > ScriptLimits::MaxCoordinate ||
            command.ClockSeconds > ScriptLimits::MaxClockSeconds)
            std::abort();
    }
    return 0;
}
