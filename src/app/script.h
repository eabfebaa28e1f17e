#pragma once
// Automation scripts: plain text, one command a line, '#' starts a comment. Parsing checks every
// line before the run starts; a bad line is reported as "script:LINE: message".

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// Reads "+30h", "+90m", "+45s" (also combined, "+1h30m") into seconds.
std::optional<double> ParseDuration(const std::string& text);
