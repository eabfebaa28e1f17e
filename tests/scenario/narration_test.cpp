// What `beeline --headless --narrate` tells a player who has no window: the program is run on the
// shipped first level with the autopilot, and its standard output is read line by line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace {

class Narration : public ProgramTest {
protected:
    // Runs the program with `script`; returns its exit status and leaves its output in out_.
    int Run(const std::string& script, bool narrate) {
        const ProgramRun run = RunScript(
            script, narrate ? std::vector<std::string>{"--narrate"} : std::vector<std::string>{});
        out_ = run.Out;
        return run.Status;
    }
    bool Told(const std::string& line) const { return out_.find(line) != std::string::npos; }

    std::string out_;
};

constexpr const char* kFirstLevel =
    "until state MenuState 30\n"
    "seconds 1\n"
    "tap 540 700\n"
    "autopilot on\n"
    "until state EndState 120\n"
    "seconds 1\n";

TEST_F(Narration, TellsTheFirstLevelFromTheMenuToTheEnd) {
    ASSERT_EQ(Run(kFirstLevel, true), 0);
    EXPECT_TRUE(Told("] Scene Forest")) << out_;
    EXPECT_TRUE(Told("] Menu")) << out_;
    EXPECT_TRUE(Told("On screen: LEVEL 1 | TAP TO PLAY | 0")) << out_;
    // In flight the menu has made way: only the currency counter stays.
    EXPECT_TRUE(Told("] On screen: 0\n")) << out_;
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
