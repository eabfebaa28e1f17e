#pragma once
// The command line of the beeline program.

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool Headless = false;
    bool Help = false;
    bool Narrate = false;  // also tell on standard output what a player would see
    std::optional<std::string> DataDir;
    std::optional<unsigned> Seed;
    std::optional<double> FrameSeconds;  // --dt
    std::optional<int> Frames;
    std::optional<std::string> Script;
    std::optional<std::string> DumpState;
    std::optional<std::string> Screenshot;
    std::optional<int> Width, Height;  // --size WxH
};

struct ParseResult {
    CommandLine Options;
    std::string Error;  // empty when the command line is valid
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
// The usage text printed by --help and on a wrong command line.
const char* Usage();
