// What `beeline --headless --narrate` tells a player who has no window: the program is run on the
// shipped first level with the autopilot, and its standard output is read line by line.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

extern char** environ;

namespace {

class Narration : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-narration");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override { RemoveTempFolder(root_); }

    // Runs the program with `script`; returns its exit status and leaves its output in out_.
    int Run(const std::string& script, bool narrate) {
        WriteTextFile(root_ / "script.txt", script);
        const std::string program = BEELINE_BINARY;
        std::vector<std::string> words = {program,      "--headless", "--data-dir",
                                          Path("data"), "--script",   Path("script.txt")};
        if (narrate)
            words.push_back("--narrate");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, Path("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(root_ / "out.txt");
        std::ostringstream text;
        text << in.rdbuf();
        out_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    bool Told(const std::string& line) const { return out_.find(line) != std::string::npos; }

    std::filesystem::path root_;
    std::string out_;
};

constexpr const char* kFirstLevel =
    "until state MenuState 30\n"
    "tap 540 700\n"
    "autopilot on\n"
    "until state EndState 120\n"
    "seconds 1\n";

TEST_F(Narration, TellsTheFirstLevelFromTheMenuToTheEnd) {
    ASSERT_EQ(Run(kFirstLevel, true), 0);
    EXPECT_TRUE(Told("] Scene Forest")) << out_;
    EXPECT_TRUE(Told("] Menu")) << out_;
    EXPECT_TRUE(Told("On screen: LEVEL 1 | TAP TO PLAY")) << out_;
    EXPECT_TRUE(Told("The bee takes off: 3 people to sting")) << out_;
    EXPECT_TRUE(Told("Sting! 2 people left")) << out_;
    EXPECT_TRUE(Told("Sting! 1 person left")) << out_;
    EXPECT_TRUE(Told("Sting! nobody left")) << out_;
    EXPECT_TRUE(Told("Level complete!")) << out_;
    // The stings are told in the order they happen, and the end after the last one.
    EXPECT_LT(out_.find("2 people left"), out_.find("1 person left"));
    EXPECT_LT(out_.find("nobody left"), out_.find("Level complete!"));
}

TEST_F(Narration, SaysNothingUnlessAsked) {
    ASSERT_EQ(Run(kFirstLevel, false), 0);
    EXPECT_EQ(out_, "");
}

}  // namespace
