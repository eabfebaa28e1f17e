#pragma once
// Runs the shipped program (`beeline --headless --script`) on a fresh data folder, optionally on a
// copy of the shipped assets whose level table holds one level written by the test.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/level_files.h"
#include "support/program_fixture.h"

class LevelProgram : public ProgramTest {
protected:
    using RunResult = ProgramRun;

    // From now on the program runs on a copy of the shipped assets whose only level is the
    // content given: a start marker (where the bee and the hive stand) and the level's objects.
    void UseLevel(const std::string& startMarker, const std::vector<std::string>& content) {
        const std::filesystem::path assets = root_ / "assets";
        CopyShippedAssets(assets);
        std::vector<std::string> children = {startMarker};
        children.insert(children.end(), content.begin(), content.end());
        WriteOnlyLevel(assets, "scenario", "Scenario", children);
        assets_ = assets.string();
    }

    static std::string Marker(float x, float y, float z) {
        return R"({"name": "StartMarker", "position": [)" + Num(x) + ", " + Num(y) + ", " + Num(z) +
               "]}";
    }
    static std::string Object(const std::string& prefab, const std::string& name, float x, float y,
                              float z) {
        return R"({"prefab": "prefabs/)" + prefab + R"(", "name": ")" + name +
               R"(", "position": [)" + Num(x) + ", " + Num(y) + ", " + Num(z) + "]}";
    }

    // Runs the program with `script` (seed 7, on the level's assets when one was set); the final
    // state dump goes to dump.json.
    RunResult Run(const std::string& script) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind("BEELINE_ASSETS=", 0) != 0)
                environment.push_back(*entry);
        }
        if (!assets_.empty())
            environment.push_back("BEELINE_ASSETS=" + assets_);
        return RunScript(script, {"--seed", "7", "--dump-state", Path("dump.json")},
                         std::move(environment));
    }

    static std::string Num(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    std::string assets_;  // empty: the shipped assets
};
