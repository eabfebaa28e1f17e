#pragma once
// Runs the shipped program (`beeline --headless --script`) on a fresh data folder, optionally on a
// copy of the shipped assets whose level table holds one level written by the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/temp_folder.h"

class LevelProgram : public ::testing::Test {
protected:
    using RunResult = ProgramRun;

    void SetUp() override {
        root_ = MakeTempFolder("beeline-level");
        ASSERT_FALSE(root_.empty());
        std::filesystem::create_directories(root_ / "data");
        ASSERT_TRUE(std::filesystem::is_regular_file(Program())) << Program();
    }
    void TearDown() override { RemoveTempFolder(root_); }

    static std::filesystem::path Program() { return BeelineProgram(); }

    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // From now on the program runs on a copy of the shipped assets whose only level is the
    // content given: a start marker (where the bee and the hive stand) and the level's objects.
    void UseLevel(const std::string& startMarker, const std::vector<std::string>& content) {
        const std::filesystem::path assets = root_ / "assets";
        std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets", assets,
                              std::filesystem::copy_options::recursive);
        std::string children = startMarker;
        for (const std::string& entry : content)
            children += ",\n" + entry;
        std::ofstream(assets / "prefabs" / "levels" / "scenario.json")
            << R"({"root": {"name": "Scenario", "children": [)" << children << "]}}";
        std::ofstream(assets / "data" / "levels.json")
            << R"({"root": {"name": "LevelController", "components": [{"type": "LevelController",
               "Levels": [{"TargetPrefab": "prefabs/levels/scenario.json", "Map": "Forest"}]}]}})";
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

    // Runs the program with `script`; the final state dump goes to dump.json.
    RunResult Run(const std::string& script) {
        std::ofstream(Path("script.txt")) << script;
        std::vector<std::string> args = {
            Program().string(), "--headless",     "--seed",   "7",
            "--data-dir",       Path("data"),     "--script", Path("script.txt"),
            "--dump-state",     Path("dump.json")};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind("BEELINE_ASSETS=", 0) != 0)
                environment.push_back(*entry);
        }
        if (!assets_.empty())
            environment.push_back("BEELINE_ASSETS=" + assets_);
        return RunProgram(std::move(args), root_, std::move(environment));
    }

    nlohmann::json Dump(const std::string& name = "dump.json") const {
        std::ifstream in(Path(name));
        return nlohmann::json::parse(in, nullptr, false);
    }

    static int LogCount(const nlohmann::json& dump, const std::string& text) {
        int count = 0;
        for (const auto& line : dump.at("log"))
            count += line.at("text") == text ? 1 : 0;
        return count;
    }

    static std::string Num(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    std::filesystem::path root_;
    std::string assets_;  // empty: the shipped assets
};
