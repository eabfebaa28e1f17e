#pragma once
// One run of the game: boot, the automation script, extra frames (or, in a window, play until the
// player closes it), the state dump and the shutdown, as the command line asks.

#include <coroutine>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/command_line.h"
#include "app/frame_task.h"
#include "app/introspection.h"
#include "app/script.h"
#include "backends/frame_driver.h"
#include "engine/scene/engine.h"

class Session {
public:
    Session(const CommandLine& options, Introspection introspection, Engine& engine,
            FrameDriver& driver);

    // Runs everything and returns the process exit status (0, or 1 on a script error).
    int Run();
    // The same run for a driver that runs one frame at a time: each Resume of the task runs at
    // most one frame; its result is the exit status.
    FrameTask<int> Play();
    // A script line to run while the game runs on (in a window, after the script): it runs
    // before the next frame, and an error in it is told on standard error without ending the
    // run. False, with the parse error, when the line is not a valid command.
    bool Command(const std::string& line, std::string& error);
    // The state dump of this moment.
    nlohmann::json Dump() const;

private:
    FrameTask<bool> Execute(const ScriptCommand& command, std::string& error);
    // Whether one condition holds now; whether all of a command's conditions hold.
    bool Holds(const ScriptCondition& condition) const;
    bool Holds(const ScriptCommand& command) const;
    // Runs the command of each 'when' rule whose conditions have come to hold since the last
    // look (checked before every frame that frames, seconds and until advance).
    FrameTask<bool> ApplyRules(std::string& error);
    // Runs one frame, then hands control back to the driver of the run.
    std::suspend_always Frame();
    bool WriteDump(const std::string& path, std::string& error) const;

    const CommandLine& options_;
    Introspection introspection_;
    Engine& engine_;
    FrameDriver& backend_;
    Autopilot autopilot_{backend_};
    std::deque<ScriptCommand> live_;  // commands given while the game runs
    struct Rule {
        ScriptCommand Command;  // 'when' with its conditions and command
        bool Held = false;      // the conditions held at the last look
    };
    std::vector<Rule> rules_;
    bool applyingRules_ = false;  // a rule's command runs: rules are not looked at meanwhile
};
