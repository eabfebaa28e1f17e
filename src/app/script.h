#pragma once
// Automation scripts: plain text, one command a line, '#' starts a comment. Parsing checks every
// line before the run starts; a bad line is reported as "script:LINE: message".

#include <optional>
#include <string>
#include <vector>

// The bounds of a script's numbers; anything beyond is a script error, checked before the run.
// One command runs at most MaxFrames frames (about 4.6 hours of play at 60 frames per second),
// waits at most MaxSeconds of real time, taps within MaxCoordinate pixels of the origin and moves
// the wall clock by at most MaxClockSeconds.
namespace ScriptLimits {
inline constexpr double MaxFrames = 1'000'000;
inline constexpr double MaxSeconds = 10'800;
inline constexpr double MaxCoordinate = 1'000'000;
inline constexpr double MaxClockSeconds = 100.0 * 366 * 86'400;
}  // namespace ScriptLimits

struct ScriptCommand {
    int Line = 0;
    std::string Verb;  // frames, seconds, tap, press, move, release, tap-ui, until, autopilot, clock, ads, dump
    std::vector<std::string> Args;  // the words after the verb
    double Number = 0;              // frames / seconds / until's timeout
    double X = 0, Y = 0;            // tap, press, move
    double ClockSeconds = 0;        // clock +DURATION
};

struct ParsedScript {
    std::vector<ScriptCommand> Commands;
    std::string Error;  // "script:LINE: message", empty when the script is valid
};

ParsedScript ParseScript(const std::string& text);
// Reads and parses the script file at `path` (a regular file of at most FileLimits::Script bytes);
// a file that cannot be read is reported as "script:0: ...".
ParsedScript ReadScript(const std::string& path);
// Reads "+30h", "+90m", "+45s" (also combined, "+1h30m") into seconds.
std::optional<double> ParseDuration(const std::string& text);
