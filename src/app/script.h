#pragma once
// Automation scripts: plain text, one command a line, '#' starts a comment. Parsing checks every
// line before the run starts; a bad line is reported as "script:LINE: message".

#include <memory>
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

// One test of the running game: "state NAME", "scene NAME", "panel TYPE open|closed" or
// "ui NAME" (an active UI element of that name, as tap-ui would find it), each of which may
// follow "not".
struct ScriptCondition {
    std::string Kind;      // state, scene, panel, ui
    std::string Name;      // the state, scene, panel type or UI element
    bool Open = true;      // panel: open (true) or closed (false)
    bool Negated = false;  // "not": holds when the test fails
};

struct ScriptCommand {
    int Line = 0;
    // frames, seconds, tap, press, move, release, tap-ui, until, if, when, autopilot, clock,
    // ads, dump, debug, debug-set
    std::string Verb;
    std::vector<std::string> Args;            // the words after the verb
    double Number = 0;                        // frames / seconds / until's timeout
    double X = 0, Y = 0;                      // tap, press, move
    double ClockSeconds = 0;                  // clock +DURATION
    std::vector<ScriptCondition> Conditions;  // until, if, when: all must hold
    std::shared_ptr<ScriptCommand> Then;      // if, when: the command run when they hold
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
