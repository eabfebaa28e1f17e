/*
 * Turns the program's arguments into a set of options, or into an error message meant for the
 * user. ParseCommandLine walks the arguments once from left to right, and the small parsers above
 * it accept a value only if the whole text fits. The first argument it cannot accept ends the
 * walk, with the reason in Error. Nothing is run, opened or printed here; that is left to the
 * caller.
 */
#include "app/command_line.h"

#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12a", "" and " 12" fail,
// as does a value too large for T. `out` may already be changed when trailing text causes the
// failure, so use it only after true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The end pointer check refuses trailing text, and isfinite refuses the "inf" and "nan" that
// strtod understands. Zero and negative times fail as well.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out > 0;
}

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920, while "1x2x3" fails because "2x3"
// is not a number. Each side has to be from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

// The text repeats option names and defaults by hand, so it has to change together with
// ParseCommandLine.
const char* Usage() {
    return "usage: beeline [--headless] [options]\n"
           "  --headless          run without a window\n"
           "  --data-dir DIR      persistent data folder (default $XDG_DATA_HOME/beeline)\n"
           "  --seed N            seed of the random generator\n"
           "  --dt SECONDS        fixed frame time (headless default 1/60)\n"
           "  --frames N          run N frames (after the script, if any)\n"
           "  --script FILE       run an automation script\n"
           "  --dump-state FILE   write the state as JSON at the end of the run\n"
           "  --screenshot FILE   write the last frame as a PNG (window only)\n"
           "  --size WxH          screen size in pixels (headless default 1080x1920)\n"
           "  --narrate           tell on standard output, line by line, what a player sees\n"
           "  --help              show this text\n";
}

// Check Error before using Options: after a failure they still hold whatever was read before the
// bad argument. When an option is repeated, the last one wins.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    CommandLine& options = result.Options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Takes the following argument and moves `i` past it, so the loop does not read it as a
        // flag. It is taken as it stands, even if it begins with dashes. On false, Error is
        // already set and the caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                result.Error = flag + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            options.Headless = true;
        } else if (flag == "--narrate") {
            options.Narrate = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad argument later on still sets Error alongside
            // Help.
            options.Help = true;
        } else if (flag == "--data-dir") {
            if (!value(text))
                return result;
            options.DataDir = text;
        } else if (flag == "--seed") {
            if (!value(text))
                return result;
            unsigned seed = 0;
            // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
            // wrapping to a huge seed.
            if (!ParseNumber(text, seed)) {
                result.Error = "--seed needs a non-negative whole number, not '" + text + "'";
                return result;
            }
            options.Seed = seed;
        } else if (flag == "--dt") {
            if (!value(text))
                return result;
            double seconds = 0;
            // ParseSeconds has already refused zero and less, so this adds only the upper end;
            // exactly 1 is allowed.
            if (!ParseSeconds(text, seconds) || seconds > 1.0) {
                result.Error = "--dt needs seconds between 0 and 1, not '" + text + "'";
                return result;
            }
            options.FrameSeconds = seconds;
        } else if (flag == "--frames") {
            if (!value(text))
                return result;
            int frames = 0;
            // Zero is a valid count. The message below spells the upper limit out, so it has to
            // follow ScriptLimits::MaxFrames if that changes.
            if (!ParseNumber(text, frames) || frames < 0 || frames > ScriptLimits::MaxFrames) {
                result.Error =
                    "--frames needs a whole number from 0 to 1000000, not '" + text + "'";
                return result;
            }
            options.Frames = frames;
        } else if (flag == "--script") {
            if (!value(text))
                return result;
            options.Script = text;
        } else if (flag == "--dump-state") {
            if (!value(text))
                return result;
            options.DumpState = text;
        } else if (flag == "--screenshot") {
            if (!value(text))
                return result;
            options.Screenshot = text;
        } else if (flag == "--size") {
            if (!value(text))
                return result;
            int width = 0, height = 0;
            // Parsed into locals first, so a bad size leaves the width and height in Options as
            // they were.
            if (!ParseSize(text, width, height)) {
                result.Error = "--size needs WIDTHxHEIGHT in pixels, not '" + text + "'";
                return result;
            }
            options.Width = width;
            options.Height = height;
        } else {
            result.Error = "unknown option '" + flag + "'";
            return result;
        }
    }
    return result;
}
