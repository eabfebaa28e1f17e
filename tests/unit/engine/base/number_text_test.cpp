/*
 * Compares the number conversions of NumberText, above all its Portable versions, with the
 * standard library's from_chars and to_chars. The helpers compute the standard answer, and the
 * tests require the same result for hand-picked texts, for the powers of two and for many random
 * floats. A text counts as a number only if it is used up completely.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// What std::from_chars reads from the whole text, or nullopt.
template <class T>
std::optional<T> StdParse(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number followed by something else still parses without an error, so the end has to be
    // checked too: "1 " stops before the space and is refused. Out-of-range values come back as an
    // error, for example 3.5e38 read as a float.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Writes the float with the fewest digits that still identify it, then reads those digits as a
// double. For 0.02f this gives exactly 0.02, whereas a plain cast would keep the float's rounding
// error and give about 0.01999999955.
double StdDecimalDouble(float value) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    double out = 0;
    std::from_chars(text, written.ptr, out);
    return out;
}

bool SameFloat(std::optional<float> a, std::optional<float> b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    // Comparing bits tells -0 from 0, which == would treat as equal. NaN has many bit patterns, so
    // two NaNs match whatever their bits.
    return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b) ||
           (std::isnan(*a) && std::isnan(*b));
}

TEST(NumberText, ParsesWhatFromCharsParsesAndRejectsTheRest) {
    const char* cases[] = {
        "0",
        "-0",
        "1",
        "1.5",
        "-1.5",
        ".5",
        "5.",
        "2e3",
        "2E-3",
        "1e+2",
        "0.1",
        "3.4028235e38",
        "3.5e38",
        "1e-50",
        "1e-40",
        "inf",
        "-INF",
        "Infinity",
        "nan",
        "",
        "-",
        "+1",
        " 1",
        "1 ",
        "1e",
        "1e+",
        ".",
        "-.",
        "0x10",
        "1,5",
        "1.2.3",
        "e5",
        "0.0000000000000000000000000000000000000000000001",
        "123456789012345678901234567890",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(SameFloat(NumberText::Portable::ParseFloat(text), StdParse<float>(text)));
        EXPECT_TRUE(SameFloat(NumberText::ParseFloat(text), StdParse<float>(text)));
        const auto portable = NumberText::Portable::ParseDouble(text);
        const auto standard = StdParse<double>(text);
        // Both optionals are dereferenced next, so they must agree on having a value. NaN is left
        // out there because it is unequal even to itself.
        ASSERT_EQ(portable.has_value(), standard.has_value());
        if (portable && !std::isnan(*portable)) {
            EXPECT_EQ(*portable, *standard);
        }
    }
}

TEST(NumberText, ShortestDecimalMatchesToCharsOverManyFloats) {
    EXPECT_EQ(NumberText::DecimalDouble(0.02f), 0.02);
    EXPECT_EQ(NumberText::Portable::DecimalDouble(0.02f), 0.02);
    EXPECT_EQ(NumberText::Portable::DecimalDouble(1.0f / 60.0f), StdDecimalDouble(1.0f / 60.0f));
    // Every power of two (where the nearest short decimal may not read back), and random bits.
    for (int e = -149; e <= 127; ++e) {
        // The exponents run from the smallest subnormal float, 2^-149, to the largest power of two
        // a float can hold, 2^127.
        const float value = std::ldexp(1.0f, e);
        SCOPED_TRACE(e);
        ASSERT_EQ(NumberText::Portable::DecimalDouble(value), StdDecimalDouble(value));
    }
    // The fixed seed gives the same floats on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) {
        // Random bits spread the values over the whole range of exponents, tiny and huge ones
        // alike.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(NumberText::Portable::DecimalDouble(value), StdDecimalDouble(value)) << value;
    }
    EXPECT_TRUE(std::isinf(NumberText::Portable::DecimalDouble(INFINITY)));
}

}  // namespace
