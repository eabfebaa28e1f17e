/*
 * Pins down what ParseScript and ParseDuration make of text, without running a command.
 * ParseScript takes a whole script and hands back its commands in order, with Error empty, or an
 * Error that names the line at fault. The tests that look into Commands first assert that Error is
 * empty and the count is right, so a failed parse ends the test instead of indexing past the end.
 * They share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

TEST(Script, ParsesCommandsAndSkipsCommentsAndBlankLines) {
    const auto script = ParseScript(
        "# boot\n"
        "frames 3\n"
        "\n"
        "tap 540 400   # on the scene\n"
        "seconds 1.5\n"
        "until state GameState 5\n"
        "until panel UIPanelWin open 10\n"
        "clock +1h30m\n"
        "dump out.json\n");
    ASSERT_EQ(script.Error, "");
    ASSERT_EQ(script.Commands.size(), 7u);
    EXPECT_EQ(script.Commands[0].Verb, "frames");
    EXPECT_EQ(script.Commands[0].Number, 3);
    EXPECT_EQ(script.Commands[1].Line, 4);
    EXPECT_EQ(script.Commands[1].X, 540);
    EXPECT_EQ(script.Commands[1].Y, 400);
    // Args holds the words after the verb, so Args[0] is "state" and Args[1] its name. The
    // trailing 5 is also read into Number, as the timeout.
    EXPECT_EQ(script.Commands[3].Args[1], "GameState");
    EXPECT_EQ(script.Commands[3].Number, 5);
    EXPECT_EQ(script.Commands[4].Args[2], "open");
    // 1h30m is 3600 + 1800 seconds.
    EXPECT_EQ(script.Commands[5].ClockSeconds, 5400);
}

TEST(Script, ReportsTheLineOfTheFirstBadCommand) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Numbers fail in two ways with different messages: "x", 1.5 and inf are no whole numbers,
    // while -1, 1e9 and 3000000000 are whole but out of range. 3000000000 does not fit a 32-bit
    // int, so the range must be checked before any narrowing to one. Faults in a command held by
    // 'when' read just as if it stood alone, as "tap 1" shows.
    const Case cases[] = {
        {"frames 1\njump\n", "script:2: unknown command 'jump'"},
        {"frames x", "script:1: frames needs a whole number"},
        {"frames 1.5", "script:1: frames needs a whole number"},
        {"tap 1", "script:1: tap needs X and Y in pixels"},
        {"until state Flying 3", "script:1: unknown state 'Flying'"},
        {"until panel UIPanelWin ajar 3", "script:1: until panel needs 'open' or 'closed'"},
        {"until scene Forest 0", "script:1: until needs a positive timeout in seconds"},
        {"clock 30h", "script:1: clock needs a duration such as +30h, +90m or +45s"},
        {"\n\nrelease now", "script:3: release takes no arguments"},
        {"frames 1e300", "script:1: frames needs a whole number from 0 to 1000000"},
        {"frames 3000000000", "script:1: frames needs a whole number from 0 to 1000000"},
        {"frames 1e9", "script:1: frames needs a whole number from 0 to 1000000"},
        {"frames -1", "script:1: frames needs a whole number from 0 to 1000000"},
        {"frames inf", "script:1: frames needs a whole number"},
        {"seconds nan", "script:1: seconds needs a non-negative number of seconds"},
        {"seconds 1e9", "script:1: seconds needs at most 10800 seconds"},
        {"tap 1e300 5", "script:1: tap needs X and Y within 1000000 pixels"},
        {"move 5 -2e6", "script:1: move needs X and Y within 1000000 pixels"},
        {"until scene Forest 1e300", "script:1: until needs a timeout of at most 10800 seconds"},
        {"clock +999999999999h", "script:1: clock moves at most 100 years"},
        {"ads fill maybe", "script:1: ads needs 'fill on|off' or 'outcome complete|close|fail'"},
        {"ads outcome skip", "script:1: ads needs 'fill on|off' or 'outcome complete|close|fail'"},
        {"ads", "script:1: ads needs 'fill on|off' or 'outcome complete|close|fail'"},
        {"debug", "script:1: debug needs the name of a debug console action"},
        {"debug-set Level",
         "script:1: debug-set needs the name of a debug console property and a value"},
        {"until ui NextButton and 3",
         "script:1: a condition needs 'state NAME', 'scene NAME', "
         "'panel TYPE open|closed' or 'ui NAME' (each may follow "
         "'not')"},
        {"until ui NextButton soon 3", "script:1: until: 'soon' is neither 'and' nor the timeout"},
        {"until weather rain 3",
         "script:1: unknown condition 'weather' ('state NAME', 'scene "
         "NAME', 'panel TYPE open|closed' or 'ui NAME' (each may follow "
         "'not'))"},
        {"if panel UIPanelUnlock", "script:1: if: panel needs 'open' or 'closed'"},
        {"if state Flying tap 1 2", "script:1: if: unknown state 'Flying'"},
        {"when ui CloseButton", "script:1: when needs a command after its condition"},
        {"when ui CloseButton tap 1", "script:1: tap needs X and Y in pixels"},
        {"when ui CloseButton jump", "script:1: unknown command 'jump'"},
        {"when ui A if ui B tap 1 2", "script:1: if cannot hold another 'if' or 'when'"},
        {"if not",
         "script:1: if: 'not' needs a condition: 'state NAME', 'scene NAME', 'panel "
         "TYPE open|closed' or 'ui NAME' (each may follow 'not')"},
    };
    for (const auto& c : cases) {
        // The whole message is compared, so a change of wording in the parser needs the same
        // change in this table.
        EXPECT_EQ(ParseScript(c.text).Error, c.error) << c.text;
    }
}

TEST(Script, AdsCommandsTakeTheirSettings) {
    const auto script = ParseScript("ads fill off\nads outcome close\nads outcome fail\n");
    ASSERT_EQ(script.Error, "");
    ASSERT_EQ(script.Commands.size(), 3u);
    EXPECT_EQ(script.Commands[0].Verb, "ads");
    EXPECT_EQ(script.Commands[0].Args, (std::vector<std::string>{"fill", "off"}));
    EXPECT_EQ(script.Commands[2].Args, (std::vector<std::string>{"outcome", "fail"}));
}

TEST(Script, ConditionsJoinWithAndAndRulesCarryTheirCommand) {
    const auto script = ParseScript(
        "until ui NextButton and not ui AdCloseButton 30\n"
        "when panel UIPanelUnlock open and ui CloseButton tap-ui CloseButton\n"
        "if not state GameState tap 540 960\n"
        "when clear\n");
    ASSERT_EQ(script.Error, "");
    ASSERT_EQ(script.Commands.size(), 4u);

    const ScriptCommand& until = script.Commands[0];
    // The number after the last condition is the timeout. It ends the list instead of becoming a
    // condition.
    EXPECT_EQ(until.Number, 30);
    ASSERT_EQ(until.Conditions.size(), 2u);
    EXPECT_EQ(until.Conditions[0].Kind, "ui");
    EXPECT_EQ(until.Conditions[0].Name, "NextButton");
    EXPECT_FALSE(until.Conditions[0].Negated);
    EXPECT_EQ(until.Conditions[1].Name, "AdCloseButton");
    // 'not' applies to the one condition it precedes: the first of the pair stays plain.
    EXPECT_TRUE(until.Conditions[1].Negated);

    const ScriptCommand& rule = script.Commands[1];
    ASSERT_EQ(rule.Conditions.size(), 2u);
    EXPECT_EQ(rule.Conditions[0].Kind, "panel");
    EXPECT_EQ(rule.Conditions[0].Name, "UIPanelUnlock");
    EXPECT_TRUE(rule.Conditions[0].Open);
    ASSERT_TRUE(rule.Then);
    EXPECT_EQ(rule.Then->Verb, "tap-ui");
    EXPECT_EQ(rule.Then->Args, (std::vector<std::string>{"CloseButton"}));
    // The held command carries the line of its rule, so an error in it can be traced to the
    // script.
    EXPECT_EQ(rule.Then->Line, 2);

    const ScriptCommand& test = script.Commands[2];
    ASSERT_TRUE(test.Then);
    EXPECT_TRUE(test.Conditions[0].Negated);
    // The held command is parsed in full, with its own coordinates, as a command on a line of its
    // own would be.
    EXPECT_EQ(test.Then->X, 540);
    EXPECT_EQ(test.Then->Y, 960);

    EXPECT_FALSE(script.Commands[3].Then) << "'when clear' holds no rule";
}

TEST(Script, Durations) {
    EXPECT_EQ(ParseDuration("+30h"), 108000);
    // Units may exceed their usual span: 90 minutes is 90 * 60 = 5400 seconds, with no carry into
    // hours needed.
    EXPECT_EQ(ParseDuration("+90m"), 5400);
    EXPECT_EQ(ParseDuration("+45s"), 45);
    // Parts add up: 86400 for the day and 7200 for two hours.
    EXPECT_EQ(ParseDuration("+1d2h"), 93600);
    // The plus sign, a number before each unit and a known unit after each number are all
    // required. Each of these four inputs breaks one of those rules.
    EXPECT_FALSE(ParseDuration("30h"));
    EXPECT_FALSE(ParseDuration("+h"));
    EXPECT_FALSE(ParseDuration("+3x"));
    EXPECT_FALSE(ParseDuration("+3"));
}

}  // namespace
