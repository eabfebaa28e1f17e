#pragma once
// The wall clock and its value types. Every read of the date or time goes through Clock, so tests
// and the automation script can move time forward or pin it. Moments are counted in ticks of
// 100 ns since 0001-01-01 00:00:00 (the same unit the save file stores), with a kind tag.
// Formatting and parsing use the invariant culture only; nothing here depends on the locale.
// Arithmetic that would leave the representable range saturates at MinValue/MaxValue.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whether a moment is universal time, local time, or not said (text parsed without a zone).
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A signed length of time in 100 ns ticks.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;  // zero
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    // hours:minutes:seconds, each may be negative or exceed its usual range (90 minutes is fine).
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : TimeSpan(0, hours, minutes, seconds) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                 seconds * TicksPerSecond) {}

    // Fractional amounts are rounded to the nearest tick.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static constexpr TimeSpan Zero() { return TimeSpan(); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Components, truncated toward zero and carrying the span's sign: 1 day 2:03:04 has Days 1,
    // Hours 2, Minutes 3, Seconds 4.
    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;
    // The whole span in one unit, with fraction.
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    TimeSpan Duration() const;  // absolute value
    // "[-][d.]hh:mm:ss[.fffffff]", the invariant text of a span (e.g. "1.02:03:04").
    std::string ToString() const;

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

// A moment: ticks since 0001-01-01 00:00:00 plus a kind. Comparison, equality and subtraction look
// at the ticks only, never at the kind (a local and a universal moment compare as numbers).
class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;  // 0001-01-01 00:00:00
    static constexpr std::int64_t MaxTicks =
        3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    constexpr DateTime() = default;  // MinValue, unspecified kind
    // A calendar moment; out-of-range components (month 13, February 30, ...) give MinValue.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    // Ticks outside [MinTicks, MaxTicks] are clamped.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Milliseconds since 1970-01-01 00:00:00 UTC, as a universal moment.
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    static constexpr DateTime MinValue() {
        return DateTime();
    }  // the earliest representable moment
    static DateTime MaxValue();
    // True when the components name a real calendar moment in years 1..9999.
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    std::int64_t ToUnixMilliseconds() const;  // of the ticks as they are, whatever the kind

    int Year() const;
    int Month() const;        // 1..12
    int Day() const;          // 1..31
    int Hour() const;         // 0..23
    int Minute() const;       // 0..59
    int Second() const;       // 0..59
    int Millisecond() const;  // 0..999
    int DayOfWeek() const;    // 0 = Sunday .. 6 = Saturday
    int DayOfYear() const;    // 1..366
    DateTime Date() const;    // the same day at midnight, same kind
    TimeSpan TimeOfDay() const;

    // Same ticks, another kind.
    DateTime WithKind(DateTimeKind kind) const { return FromTicks(ticks_, kind); }
    // To universal time: a local or unspecified moment is read as this machine's local time.
    DateTime ToUniversalTime() const;
    // To local time: a universal or unspecified moment is read as universal time.
    DateTime ToLocalTime() const;

    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }

    // "MM/dd/yyyy HH:mm:ss": the invariant culture's general text, e.g. "03/07/2024 17:05:09".
    std::string ToString() const;
    // "yyyy-MM-ddTHH:mm:ss" (ISO 8601, no fraction, no zone), e.g. "2024-03-07T17:05:09".
    std::string ToIsoString() const;

    // Reads the invariant culture's date-and-time texts, keeping the kind the text states:
    //   "M/d/yyyy", "M/d/yyyy H:mm", "M/d/yyyy H:mm:ss[.f...]", each optionally with " AM"/" PM";
    //   "yyyy-MM-dd", "yyyy-MM-ddTHH:mm[:ss[.f...]]" (a blank may replace the T),
    //   optionally followed by "Z" (kind Utc) or "+hh:mm"/"-hh:mm" (converted to local time).
    // Without a zone the kind is Unspecified. Leading and trailing blanks are ignored.
    // Anything else, or an impossible date, gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    constexpr std::strong_ordering operator<=>(const DateTime& o) const {
        return ticks_ <=> o.ticks_;
    }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

namespace Clock {
DateTime UtcNow();  // the current universal time (kind Utc), including any offset or fixed time
DateTime Now();     // the current local time (kind Local): UtcNow converted with localtime_r

// Moves the clock forward (or back, with a negative span); offsets add up until UseSystem.
void Advance(TimeSpan offset);
// Pins the clock at `moment` (a local moment is converted to universal time); Advance still moves
// it.
void SetFixed(DateTime moment);
// Back to the system clock with no offset.
void UseSystem();
// The total offset added by Advance since the last SetFixed or UseSystem.
TimeSpan Offset();
}  // namespace Clock
