#pragma once
// Automation scripts: plain text, one command a line, '#' starts a comment. Parsing checks every
// line before the run starts; a bad line is reported as "script:LINE: message".

#include <optional>
#include <string>
#include <vector>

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
// Reads "+30h", "+90m", "+45s" (also combined, "+1h30m") into seconds.
std::optional<double> ParseDuration(const std::string& text);
