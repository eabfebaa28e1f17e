/*
 * Checks what the log keeps in memory and what it echoes to standard error. Both the kept lines
 * and the echo switch are shared by the whole process, so the fixture empties the log around each
 * test and turns the echo on again afterwards. Tests that log without looking at standard error
 * switch the echo off first.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override {
        // A test may have silenced the echo, and the standard error test counts on finding it
        // switched on.
        Log::SetEchoToStderr(true);
        Log::Clear();
    }
};

TEST_F(LogTest, EachLevelIsCapturedInOrderWithItsLevel) {
    Log::SetEchoToStderr(false);
    Log::Info("first");
    Log::Warning("second");
    Log::Error("third");
    Log::Write(LogLevel::Warning, "fourth");

    const auto& entries = Log::Entries();
    // The loop below uses the number of entries to index two arrays of four, so a wrong count must
    // end the test here.
    ASSERT_EQ(entries.size(), 4u);
    const LogLevel levels[] = {LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                               LogLevel::Warning};
    const char* texts[] = {"first", "second", "third", "fourth"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Level, levels[i]) << i;
        EXPECT_EQ(entries[i].Text, texts[i]) << i;
    }
}

TEST_F(LogTest, ContainsMatchesFragmentOnlyAtItsLevel) {
    Log::SetEchoToStderr(false);
    Log::Warning("disk almost full: 12 MB left");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "almost full"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "almost full"));
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "completely full"));
    Log::Clear();
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "almost full"));
}

TEST_F(LogTest, StandardErrorGetsOneTaggedLinePerEntryUnlessSilenced) {
    ::testing::internal::CaptureStderr();
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[info] hello\n[warning] careful\n[error] broken\n");

    // Silencing affects standard error only; the entry must still be found in memory.
    Log::SetEchoToStderr(false);
    ::testing::internal::CaptureStderr();
    Log::Error("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "quiet"));
}

TEST_F(LogTest, LevelNames) {
    EXPECT_STREQ(ToString(LogLevel::Info), "info");
    EXPECT_STREQ(ToString(LogLevel::Warning), "warning");
    EXPECT_STREQ(ToString(LogLevel::Error), "error");
}

TEST_F(LogTest, CaptureIsBoundedAndKeepsTheNewestLines) {
    Log::SetEchoToStderr(false);
    // Overfills the log several times, and the extra 7 keeps the total from being a multiple of
    // the capacity.
    const std::size_t total = Log::Capacity * 3 + 7;
    for (std::size_t i = 0; i < total; ++i) {
        Log::Info("line " + std::to_string(i));
    }
    const auto& entries = Log::Entries();
    // The log may run over its capacity by up to a tenth, so the count is checked against a range,
    // and the number of the first kept line is worked out from the actual size.
    EXPECT_GE(entries.size(), Log::Capacity);
    EXPECT_LE(entries.size(), Log::Capacity + Log::Capacity / 10);
    // The kept lines are exactly the most recent ones, without gaps.
    const std::size_t first = total - entries.size();
    // Only one line in 997 is compared, to keep the test quick. The steps can miss the final line,
    // which is why it is checked separately.
    for (std::size_t i = 0; i < entries.size(); i += 997) {
        EXPECT_EQ(entries[i].Text, "line " + std::to_string(first + i));
    }
    EXPECT_EQ(entries.back().Text, "line " + std::to_string(total - 1));
}

}  // namespace
