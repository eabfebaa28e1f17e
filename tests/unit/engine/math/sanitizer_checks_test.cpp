// The sanitizer build stops at the faults GCC's "undefined" check leaves out: a float cast to an
// int that cannot hold it, and a float division by zero. Without these checks such casts would
// pass silently in every test run.

#include <gtest/gtest.h>

#include <string_view>

namespace {

#ifdef BEELINE_SANITIZERS
constexpr std::string_view kSanitizers = BEELINE_SANITIZERS;
#else
constexpr std::string_view kSanitizers;
#endif

int CastToInt(float value) {
    volatile float kept = value;  // keeps the compiler from folding the cast
    return static_cast<int>(kept);
}

float Divide(float a, float b) {
    volatile float divisor = b;
    return a / divisor;
}

class SanitizerChecks : public ::testing::Test {
protected:
    void SetUp() override {
        if (kSanitizers.empty())
            GTEST_SKIP() << "not the sanitizer build";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(SanitizerChecks, AFloatCastBeyondTheIntRangeStopsTheProgram) {
    EXPECT_EQ(CastToInt(7.5f), 7);  // an ordinary cast passes
    EXPECT_DEATH(CastToInt(3e9f), "runtime error: .*outside the range");
    EXPECT_DEATH(CastToInt(-1e30f), "runtime error: .*outside the range");
}

TEST_F(SanitizerChecks, AFloatDivisionByZeroStopsTheProgram) {
    EXPECT_EQ(Divide(6, 2), 3.0f);
    EXPECT_DEATH(Divide(1, 0), "runtime error: division by zero");
}

}  // namespace
