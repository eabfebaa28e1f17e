#pragma once
// One run of the game: boot, the automation script, extra frames (or, in a window, play until the
// player closes it), the state dump and the shutdown, as the command line asks.

#include <string>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/command_line.h"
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
    // The state dump of this moment.
    nlohmann::json Dump() const;

private:
    bool Execute(const ScriptCommand& command, std::string& error);
    bool Condition(const ScriptCommand& command) const;
    void Frame();
    bool WriteDump(const std::string& path, std::string& error) const;

    const CommandLine& options_;
    Introspection introspection_;
    Engine& engine_;
    FrameDriver& backend_;
    Autopilot autopilot_{backend_};
};
