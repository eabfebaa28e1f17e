#include "app/script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/storage.h"

namespace {

std::optional<double> ParseReal(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Fail(int line, const std::string& message) {
    return "script:" + std::to_string(line) + ": " + message;
}

// A bound as a whole number, for messages.
std::string Whole(double bound) {
    return std::to_string(static_cast<long long>(bound));
}

}  // namespace

std::optional<double> ParseDuration(const std::string& text) {
    if (text.size() < 3 || text[0] != '+')
        return std::nullopt;
    double total = 0;
    std::size_t i = 1;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) {
            ++j;
        }
        if (j == i || j >= text.size())
            return std::nullopt;
        const auto amount = ParseReal(text.substr(i, j - i));
        if (!amount)
            return std::nullopt;
        switch (text[j]) {
            case 'd':
                total += *amount * 86400;
                break;
            case 'h':
                total += *amount * 3600;
                break;
            case 'm':
                total += *amount * 60;
                break;
            case 's':
                total += *amount;
                break;
            default:
                return std::nullopt;
        }
        i = j + 1;
    }
    return total;
}

ParsedScript ParseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        if (const auto hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand command;
        command.Line = lineNumber;
        if (!(words >> command.Verb))
            continue;
        for (std::string word; words >> word;)
            command.Args.push_back(word);
        const auto& args = command.Args;
        const std::string& verb = command.Verb;
        auto fail = [&](const std::string& message) {
            result.Error = Fail(lineNumber, message);
            return result;
        };
        auto argCount = [&](std::size_t n) { return args.size() == n; };

        if (verb == "frames") {
            const auto n = argCount(1) ? ParseReal(args[0]) : std::nullopt;
            if (!n || *n != std::floor(*n))
                return fail("frames needs a whole number");
            if (*n < 0 || *n > ScriptLimits::MaxFrames)
                return fail("frames needs a whole number from 0 to " +
                            Whole(ScriptLimits::MaxFrames));
            command.Number = *n;
        } else if (verb == "seconds") {
            const auto s = argCount(1) ? ParseReal(args[0]) : std::nullopt;
            if (!s || *s < 0)
                return fail("seconds needs a non-negative number of seconds");
            if (*s > ScriptLimits::MaxSeconds)
                return fail("seconds needs at most " + Whole(ScriptLimits::MaxSeconds) +
                            " seconds");
            command.Number = *s;
        } else if (verb == "tap" || verb == "press" || verb == "move") {
            const auto x = argCount(2) ? ParseReal(args[0]) : std::nullopt;
            const auto y = argCount(2) ? ParseReal(args[1]) : std::nullopt;
            if (!x || !y)
                return fail(verb + " needs X and Y in pixels");
            if (std::fabs(*x) > ScriptLimits::MaxCoordinate ||
                std::fabs(*y) > ScriptLimits::MaxCoordinate)
                return fail(verb + " needs X and Y within " + Whole(ScriptLimits::MaxCoordinate) +
                            " pixels");
            command.X = *x;
            command.Y = *y;
        } else if (verb == "release") {
            if (!argCount(0))
                return fail("release takes no arguments");
        } else if (verb == "tap-ui") {
            if (!argCount(1))
                return fail("tap-ui needs the name of a UI element");
        } else if (verb == "until") {
            // until state NAME T | scene NAME T | panel TYPE open|closed T
            const bool panel = !args.empty() && args[0] == "panel";
            const std::size_t expected = panel ? 4 : 3;
            if (args.size() != expected ||
                (args[0] != "state" && args[0] != "scene" && args[0] != "panel")) {
                return fail(
                    "until needs 'state NAME', 'scene NAME' or 'panel TYPE open|closed' and a "
                    "timeout");
            }
            if (panel && args[2] != "open" && args[2] != "closed") {
                return fail("until panel needs 'open' or 'closed'");
            }
            if (args[0] == "state" && args[1] != "MenuState" && args[1] != "GameState" &&
                args[1] != "EndState") {
                return fail("unknown state '" + args[1] + "'");
            }
            const auto timeout = ParseReal(args.back());
            if (!timeout || *timeout <= 0)
                return fail("until needs a positive timeout in seconds");
            if (*timeout > ScriptLimits::MaxSeconds)
                return fail("until needs a timeout of at most " + Whole(ScriptLimits::MaxSeconds) +
                            " seconds");
            command.Number = *timeout;
        } else if (verb == "autopilot") {
            if (!argCount(1) || (args[0] != "on" && args[0] != "off")) {
                return fail("autopilot needs 'on' or 'off'");
            }
        } else if (verb == "clock") {
            const auto seconds = argCount(1) ? ParseDuration(args[0]) : std::nullopt;
            if (!seconds)
                return fail("clock needs a duration such as +30h, +90m or +45s");
            if (*seconds > ScriptLimits::MaxClockSeconds)
                return fail("clock moves at most 100 years");
            command.ClockSeconds = *seconds;
        } else if (verb == "ads") {
            const bool fill =
                argCount(2) && args[0] == "fill" && (args[1] == "on" || args[1] == "off");
            const bool outcome = argCount(2) && args[0] == "outcome" &&
                                 (args[1] == "complete" || args[1] == "close" || args[1] == "fail");
            if (!fill && !outcome)
                return fail("ads needs 'fill on|off' or 'outcome complete|close|fail'");
        } else if (verb == "dump") {
            if (!argCount(1))
                return fail("dump needs a file name");
        } else if (verb == "debug") {
            if (args.empty())
                return fail("debug needs the name of a debug console action");
        } else if (verb == "debug-set") {
            if (args.size() < 2)
                return fail("debug-set needs the name of a debug console property and a value");
        } else {
            return fail("unknown command '" + verb + "'");
        }
        result.Commands.push_back(std::move(command));
    }
    return result;
}

ParsedScript ReadScript(const std::string& path) {
    ParsedScript result;
    std::string error;
    const auto text = Storage::ReadAllText(path, &error, FileLimits::Script);
    if (!text) {
        result.Error = "script:0: cannot read " + path + ": " + error;
        return result;
    }
    return ParseScript(*text);
}
