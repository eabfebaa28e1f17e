/*
 * Checks calendar moments, time spans and the clock that supplies the current time, through exact
 * values, text forms and edge cases. The time zone and the clock are state of the whole process,
 * so the fixture sets both before a test and puts them back after it. Parsing and conversion tests
 * lean on the fixed UTC+3 zone: their expected local times are three hours ahead of UTC. Equality
 * of two moments looks at ticks and not at the kind, so the kind is checked on its own wherever it
 * matters.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs each test with local time fixed at UTC+3 (no daylight saving), so local-time results are
// the same on every machine, and with the system clock restored afterwards.
class ClockTest : public ::testing::Test {
protected:
    // The old zone is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the variable changes. The sign in a POSIX zone text is reversed:
    // "XYZ-3" is three hours east of Greenwich, so UTC+3. tzset makes the C library read the
    // variable again.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            oldTz_ = tz;
        }
        ::setenv("TZ", "XYZ-3", 1);
        ::tzset();
        Clock::UseSystem();
    }
    // The variable is restored before tzset, which would otherwise load the test zone once more.
    void TearDown() override {
        Clock::UseSystem();
        if (oldTz_) {
            ::setenv("TZ", oldTz_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Empty when TZ was not set at all. That differs from a TZ holding an empty text, so TearDown
    // removes the variable instead of setting it to "".
    std::optional<std::string> oldTz_;
};

// Shorthand for a UTC moment with no milliseconds; the constructor calls without a kind give an
// Unspecified one.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

TEST_F(ClockTest, CalendarComponentsOfAMoment) {
    const DateTime d(2024, 2, 29, 23, 59, 58, 123, DateTimeKind::Local);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 23);
    EXPECT_EQ(d.Minute(), 59);
    EXPECT_EQ(d.Second(), 58);
    EXPECT_EQ(d.Millisecond(), 123);
    EXPECT_EQ(d.Kind(), DateTimeKind::Local);
    // Days of the week count from Sunday as 0, which makes Thursday 4 and Monday 1.
    EXPECT_EQ(d.DayOfWeek(), 4);  // Thursday
    // 31 days of January plus 29 of February.
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(d.Date(), DateTime(2024, 2, 29));
    // Four numbers in a TimeSpan are days, hours, minutes and seconds; three are hours, minutes
    // and seconds. Milliseconds have to be added separately.
    EXPECT_EQ(d.TimeOfDay(), TimeSpan(0, 23, 59, 58) + TimeSpan::FromMilliseconds(123));

    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(DateTime::MinValue().Year(), 1);
    EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);  // Monday
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // A tick is 100 nanoseconds, so a millisecond holds 10,000 of them. The last moment that can
    // be built from components ends in .999, and 9,999 more ticks reach the very last tick of the
    // year 9999.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);
}

// The constructor reports impossible components by returning the first moment of year 1, which is
// also a legal value. Code that must tell the two apart has to ask IsValid first.
TEST_F(ClockTest, ImpossibleCalendarMomentsGiveMinValue) {
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 13, 1), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 4, 31), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 1, 1, 24), DateTime::MinValue());
    EXPECT_EQ(DateTime(0, 1, 1), DateTime::MinValue());
    // Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
    EXPECT_TRUE(DateTime::IsValid(2000, 2, 29));
    EXPECT_FALSE(DateTime::IsValid(1900, 2, 29));
}

TEST_F(ClockTest, InvariantTexts) {
    // Single-digit parts show the zero padding, and an hour of 17 shows that the 24-hour form is
    // written.
    const DateTime d(2024, 3, 7, 17, 5, 9);
    EXPECT_EQ(d.ToString(), "03/07/2024 17:05:09");
    EXPECT_EQ(d.ToIsoString(), "2024-03-07T17:05:09");
    EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime(2024, 12, 31, 0, 0, 0).ToString(), "12/31/2024 00:00:00");
}

TEST_F(ClockTest, TextRoundTripsToTheSameSecond) {
    const DateTime moments[] = {DateTime::MinValue(),
                                DateTime(2024, 2, 29, 23, 59, 59),
                                DateTime(1999, 12, 31, 0, 0, 1),
                                DateTime(2038, 1, 19, 3, 14, 8),
                                DateTime(9999, 12, 31, 23, 59, 59),
                                DateTime(2024, 3, 7, 12, 0, 0)};
    for (const DateTime& m : moments) {
        SCOPED_TRACE(m.ToString());
        EXPECT_EQ(DateTime::Parse(m.ToString()), m);
        EXPECT_EQ(DateTime::Parse(m.ToIsoString()), m);
        // The text carries no zone, so the kind cannot come back from it. The equality checks
        // above would not notice, as they ignore the kind.
        EXPECT_EQ(DateTime::Parse(m.ToString())->Kind(), DateTimeKind::Unspecified);
    }
    // Sub-second parts are not written, so they are lost in the text.
    const DateTime withMs(2024, 3, 7, 12, 0, 0, 750);
    EXPECT_EQ(DateTime::Parse(withMs.ToString()), DateTime(2024, 3, 7, 12, 0, 0));
}

// The kind has its own field because comparing two DateTime values leaves it out; the kind held by
// the expected moment is not used.
struct ParseCase {
    const char* text;
    DateTime expected;
    DateTimeKind kind;
};

TEST_F(ClockTest, ParseAcceptsTheInvariantForms) {
    // Twelve o'clock is the special case of the AM/PM forms: 12:00 AM becomes hour 0 while 12:30
    // pm stays at hour 12. For the offsets, 17:05:09+01:00 is 16:05:09 UTC and so 19:05:09 local,
    // and 17:05:09-0230 is 19:35:09 UTC and so 22:35:09 local. A fraction can be as fine as seven
    // digits, which is one tick.
    const ParseCase cases[] = {
        {"03/07/2024 17:05:09", DateTime(2024, 3, 7, 17, 5, 9), DateTimeKind::Unspecified},
        {"3/7/2024 5:05:09 PM", DateTime(2024, 3, 7, 17, 5, 9), DateTimeKind::Unspecified},
        {"3/7/2024 12:00:00 AM", DateTime(2024, 3, 7, 0, 0, 0), DateTimeKind::Unspecified},
        {"3/7/2024 12:30:00 pm", DateTime(2024, 3, 7, 12, 30, 0), DateTimeKind::Unspecified},
        {"  3/7/2024 9:15  ", DateTime(2024, 3, 7, 9, 15, 0), DateTimeKind::Unspecified},
        {"03/07/2024", DateTime(2024, 3, 7), DateTimeKind::Unspecified},
        {"2024-03-07", DateTime(2024, 3, 7), DateTimeKind::Unspecified},
        {"2024-03-07T17:05", DateTime(2024, 3, 7, 17, 5, 0), DateTimeKind::Unspecified},
        {"2024-03-07 17:05:09", DateTime(2024, 3, 7, 17, 5, 9), DateTimeKind::Unspecified},
        {"2024-03-07T17:05:09.25", DateTime(2024, 3, 7, 17, 5, 9, 250), DateTimeKind::Unspecified},
        {"2024-03-07T17:05:09Z", DateTime(2024, 3, 7, 17, 5, 9), DateTimeKind::Utc},
        {"2024-03-07T17:05:09.1234567Z", DateTime(2024, 3, 7, 17, 5, 9) + TimeSpan(1'234'567),
         DateTimeKind::Utc},
        // An offset is converted to local time, here UTC+3.
        {"2024-03-07T17:05:09+01:00", DateTime(2024, 3, 7, 19, 5, 9), DateTimeKind::Local},
        {"2024-03-07T17:05:09-0230", DateTime(2024, 3, 7, 22, 35, 9), DateTimeKind::Local},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> parsed = DateTime::Parse(c.text);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->Ticks(), c.expected.Ticks());
        EXPECT_EQ(parsed->Kind(), c.kind);
    }
}

TEST_F(ClockTest, ParseRejectsNonsense) {
    // Several of these sit just beside an accepted form. One-digit months and days are fine with
    // slashes but not with dashes, the T separator belongs to the dashed form only, PM does not go
    // with hour 13, and an offset needs more than a single digit.
    const char* bad[] = {"",
                         "   ",
                         "garbage",
                         "02/30/2024 00:00:00",
                         "13/01/2024 00:00:00",
                         "03/07/24 10:00:00",
                         "03/07/2024 24:00:00",
                         "03/07/2024 10:60:00",
                         "03/07/2024 13:00:00 PM",
                         "03/07/2024 17:05:09 extra",
                         "03/07/2024T17:05:09",
                         "2024-3-7",
                         "2024-03-07T17",
                         "2024-03-07T17:05:09+5",
                         "10000-01-01",
                         "0000-01-01"};
    for (const char* text : bad) {
        EXPECT_EQ(DateTime::Parse(text), std::nullopt) << '"' << text << '"';
    }
}

TEST_F(ClockTest, TimeSpanComponentsAndTotals) {
    const TimeSpan s(1, 2, 3, 4);
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 2);
    EXPECT_EQ(s.Minutes(), 3);
    EXPECT_EQ(s.Seconds(), 4);
    // 86,400 + 7,200 + 180 + 4 seconds.
    EXPECT_DOUBLE_EQ(s.TotalSeconds(), 93784.0);
    EXPECT_DOUBLE_EQ(s.TotalHours(), 93784.0 / 3600.0);
    EXPECT_EQ(s.ToString(), "1.02:03:04");

    // Ninety minutes are carried over into 1 hour 30 minutes. Negating gives the sign to each
    // nonzero component, hence -1 hours and -30 minutes, while the text shows a single leading
    // minus.
    const TimeSpan negative = -TimeSpan(0, 90, 0);  // minus 90 minutes
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Minutes(), -30);
    EXPECT_DOUBLE_EQ(negative.TotalMinutes(), -90.0);
    EXPECT_EQ(negative.Duration(), TimeSpan(1, 30, 0));
    EXPECT_EQ(negative.ToString(), "-01:30:00");
    // The fraction has seven digits, one per decimal place down to a tick, and is left out when it
    // is zero, as in the texts above.
    EXPECT_EQ(TimeSpan::FromMilliseconds(1500).ToString(), "00:00:01.5000000");

    // 49 hours are two whole days; a day less a second is none.
    EXPECT_EQ(TimeSpan::FromHours(49).Days(), 2);
    EXPECT_EQ((TimeSpan::FromDays(1) - TimeSpan(0, 0, 1)).Days(), 0);
}

TEST_F(ClockTest, TimeSpanConstructionAndArithmetic) {
    EXPECT_EQ(TimeSpan::FromHours(1.5), TimeSpan(1, 30, 0));
    EXPECT_EQ(TimeSpan::FromMinutes(90), TimeSpan(1, 30, 0));
    EXPECT_EQ(TimeSpan::FromSeconds(0.5).Ticks(), TimeSpan::TicksPerSecond / 2);
    EXPECT_EQ(TimeSpan::FromDays(1), TimeSpan(24, 0, 0));
    EXPECT_EQ(TimeSpan(0, 0, 3600), TimeSpan(1, 0, 0));
    EXPECT_EQ(TimeSpan(1, 0, 0) + TimeSpan(0, 30, 0), TimeSpan(0, 90, 0));
    EXPECT_EQ(TimeSpan(1, 0, 0) - TimeSpan(2, 0, 0), -TimeSpan(1, 0, 0));
    EXPECT_LT(TimeSpan(0, 59, 59), TimeSpan(1, 0, 0));
    EXPECT_GT(TimeSpan::Zero(), -TimeSpan(0, 0, 1));
    // The sums below rely on a default TimeSpan being zero: 0 + 5 - 2 gives 3 seconds.
    TimeSpan t;
    t += TimeSpan(0, 0, 5);
    t -= TimeSpan(0, 0, 2);
    EXPECT_EQ(t, TimeSpan(0, 0, 3));
    // NaN has no tick count, and converting it to an integer is undefined in C++, so it must be
    // caught before the conversion.
    EXPECT_EQ(TimeSpan::FromHours(std::nan("")), TimeSpan::Zero());
}

TEST_F(ClockTest, DateArithmeticCrossesDayMonthAndYear) {
    EXPECT_EQ(DateTime(2024, 12, 31, 23, 0, 0) + TimeSpan(1, 0, 0), DateTime(2025, 1, 1));
    // 12:00 plus 30 hours is 18:00 on the next day, which exists as 29 February only because 2024
    // is a leap year.
    EXPECT_EQ(DateTime(2024, 2, 28, 12, 0, 0) + TimeSpan(30, 0, 0),
              DateTime(2024, 2, 29, 18, 0, 0));
    EXPECT_EQ(DateTime(2023, 2, 28, 12, 0, 0).AddDays(1), DateTime(2023, 3, 1, 12, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 1) - TimeSpan(0, 0, 1), DateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(DateTime(2024, 3, 9, 6, 0, 0) - DateTime(2024, 3, 7, 12, 0, 0), TimeSpan(42, 0, 0));
    // The result is negative when the earlier moment comes first, and its size is 366 days because
    // 2024 has a leap day.
    EXPECT_EQ(DateTime(2024, 1, 1) - DateTime(2025, 1, 1), -TimeSpan::FromDays(366));

    // The kind is kept by arithmetic and ignored by comparison.
    EXPECT_EQ((Utc(2024, 1, 1) + TimeSpan(1, 0, 0)).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Utc(2024, 1, 1), DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Local));
    EXPECT_LT(DateTime(2024, 1, 1), Utc(2024, 1, 1, 0, 0, 1));

    // Leaving the representable range saturates instead of wrapping.
    EXPECT_EQ(DateTime::MaxValue() + TimeSpan::FromDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue() - TimeSpan(0, 0, 1), DateTime::MinValue());
    // The span alone is longer than the whole calendar, so a plain sum could pass the range; the
    // result stops at the last moment.
    EXPECT_EQ(DateTime::MinValue() + TimeSpan(INT64_MAX), DateTime::MaxValue());
}

TEST_F(ClockTest, LocalAndUniversalConversion) {
    const DateTime utc = Utc(2024, 3, 7, 22, 30, 0);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local, DateTime(2024, 3, 8, 1, 30, 0));  // UTC+3 crosses midnight
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // A conversion to the kind a moment already has must change nothing. Otherwise a second call
    // would shift the time by another three hours.
    EXPECT_EQ(local.ToLocalTime(), local);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // Unspecified reads as local when going to UTC, and as UTC when going to local.
    EXPECT_EQ(DateTime(2024, 3, 7, 3, 0, 0).ToUniversalTime(), Utc(2024, 3, 7, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 7, 3, 0, 0).ToLocalTime(), DateTime(2024, 3, 7, 6, 0, 0));
}

TEST_F(ClockTest, UnixMillisecondsRoundTrip) {
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0), Utc(1970, 1, 1));
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0).Kind(), DateTimeKind::Utc);
    const DateTime d(2024, 3, 7, 17, 5, 9, 321, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(d.ToUnixMilliseconds()), d);
    // Moments before 1970 give negative counts.
    EXPECT_EQ(Utc(1969, 12, 31, 23, 59, 59).ToUnixMilliseconds(), -1000);
}

TEST_F(ClockTest, FixedClockMovesOnlyWhenAdvanced) {
    const DateTime start = Utc(2024, 3, 7, 10, 0, 0);
    Clock::SetFixed(start);
    EXPECT_EQ(Clock::UtcNow(), start);
    EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Clock::UtcNow(), start);  // no drift while pinned

    // Advances add up: 30 hours and 90 minutes make an offset of 31 h 30 min, which takes 10:00 on
    // 7 March to 17:30 on 8 March. Local time is three hours later, 20:30.
    Clock::Advance(TimeSpan(30, 0, 0));
    Clock::Advance(TimeSpan(0, 90, 0));
    EXPECT_EQ(Clock::UtcNow(), Utc(2024, 3, 8, 17, 30, 0));
    EXPECT_EQ(Clock::Offset(), TimeSpan(31, 30, 0));

    const DateTime now = Clock::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now, DateTime(2024, 3, 8, 20, 30, 0));

    // Pinning again starts without offset; a local moment is taken as local.
    Clock::SetFixed(DateTime(2024, 6, 1, 12, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(Clock::Offset(), TimeSpan());
    EXPECT_EQ(Clock::UtcNow(), Utc(2024, 6, 1, 9, 0, 0));
}

TEST_F(ClockTest, AdvanceMovesTheSystemClockForward) {
    // Reads the system time without going through Clock, so the clock is compared with an
    // independent source.
    const auto system = [] {
        return DateTime::FromUnixMilliseconds(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    // The two readings are taken one after the other and can never be equal to the tick; a minute
    // leaves room for a slow machine.
    const TimeSpan tolerance = TimeSpan(0, 1, 0);
    EXPECT_LT((Clock::UtcNow() - system()).Duration(), tolerance);

    Clock::Advance(TimeSpan(30, 0, 0));
    EXPECT_LT((Clock::UtcNow() - system() - TimeSpan(30, 0, 0)).Duration(), tolerance);
    // Subtraction works on the ticks and ignores the kinds, so the local reading is ahead by the
    // 30 hours advanced plus the 3 hours of the zone.
    EXPECT_LT((Clock::Now() - system() - TimeSpan(33, 0, 0)).Duration(), tolerance);

    // Going back to the system clock also drops the advance.
    Clock::UseSystem();
    EXPECT_LT((Clock::UtcNow() - system()).Duration(), tolerance);
}

}  // namespace
