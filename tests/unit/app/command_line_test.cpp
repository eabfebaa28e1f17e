/*
 * Checks the command-line parser through its result: an Error text that stays empty on success,
 * and the Options it filled in.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

ParseResult Parse(std::vector<std::string> arguments) {
    return ParseCommandLine(arguments);
}

TEST(CommandLine, ReadsEveryFlag) {
    const auto result =
        Parse({"--headless", "--data-dir", "d", "--seed", "7", "--dt", "0.02", "--frames", "30",
               "--script", "s.txt", "--dump-state", "o.json", "--size", "540x960", "--narrate"});
    ASSERT_EQ(result.Error, "");
    const auto& o = result.Options;
    EXPECT_TRUE(o.Headless);
    EXPECT_TRUE(o.Narrate);
    EXPECT_EQ(o.DataDir, "d");
    EXPECT_EQ(o.Seed, 7u);
    // FrameSeconds is dereferenced, so it must hold a value here; the ASSERT on Error above ends
    // the test first if parsing failed.
    EXPECT_DOUBLE_EQ(*o.FrameSeconds, 0.02);
    EXPECT_EQ(o.Frames, 30);
    EXPECT_EQ(o.Script, "s.txt");
    EXPECT_EQ(o.DumpState, "o.json");
    EXPECT_EQ(o.Width, 540);
    EXPECT_EQ(o.Height, 960);
}

// Each entry must fail alone. "nan" compares false with both ends of a range, "1e3" starts with a
// valid 1, and 2000000 fits an int while 3000000000 exceeds a 32-bit one.
TEST(CommandLine, RejectsWrongInput) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "x"},
        {"--dt", "0"},
        {"--dt", "2"},
        {"--dt", "nan"},
        {"--frames", "-3"},
        {"--size", "540"},
        {"--size", "0x10"},
        {"--size", "10x-5"},
        {"--frames", "1e3"},
        {"--frames", "2000000"},
        {"--frames", "3000000000"},
    };
    for (const auto& arguments : bad) {
        // The failure message prints just the flag, so cases sharing one look alike.
        EXPECT_NE(Parse(arguments).Error, "") << arguments[0];
    }
}

TEST(CommandLine, HelpNeedsNothingElse) {
    const auto result = Parse({"--help"});
    EXPECT_EQ(result.Error, "");
    EXPECT_TRUE(result.Options.Help);
    EXPECT_NE(std::string(Usage()).find("--headless"), std::string::npos);
}

}  // namespace
