#pragma once
// A test that runs the shipped program the way a bot does, on a temporary folder of its own: the
// script goes to script.txt, the persistent data folder is data/, standard output and standard
// error are captured, and a state dump is read back as JSON.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/temp_folder.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-program");
        ASSERT_FALSE(root_.empty()) << "could not make a temporary folder";
        std::filesystem::create_directories(root_ / "data");
        ASSERT_TRUE(std::filesystem::is_regular_file(Program())) << Program();
    }
    void TearDown() override { RemoveTempFolder(root_); }

    static std::filesystem::path Program() { return BeelineProgram(); }

    // A path inside this test's folder.
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // Runs `beeline --headless --data-dir data --script script.txt` with `script` and the further
    // `flags`; `environment`, when given, replaces this process's environment.
    ProgramRun RunScript(const std::string& script, const std::vector<std::string>& flags = {},
                         std::optional<std::vector<std::string>> environment = std::nullopt) {
        WriteTextFile(root_ / "script.txt", script);
        std::vector<std::string> args = {Program().string(), "--headless", "--data-dir",
                                         Path("data"),       "--script",   Path("script.txt")};
        args.insert(args.end(), flags.begin(), flags.end());
        return RunProgram(std::move(args), root_, std::move(environment));
    }

    // A state dump the program wrote into this test's folder; a discarded value when it is
    // missing or not JSON.
    nlohmann::json Dump(const std::string& name = "dump.json") const {
        std::ifstream in(Path(name));
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The number of log lines of a state dump whose text is exactly `text`.
    static int LogCount(const nlohmann::json& dump, const std::string& text) {
        int count = 0;
        for (const auto& line : dump.at("log"))
            count += line.at("text") == text ? 1 : 0;
        return count;
    }

    std::filesystem::path root_;
};
