/*
 * Counts time in 100-nanosecond ticks and converts those counts to and from calendar fields, text,
 * Unix milliseconds and local time. Moments are ticks since 0001-01-01 plus a kind, and FromTicks
 * clamps what arithmetic and parsing produce to the supported range. Parse walks a small cursor
 * over the text and checks the fields with IsValid before turning them into ticks. The clock at
 * the end shares one mutex-guarded state: a base, either the system time or a fixed moment, and an
 * offset added on top, so time can be stopped or shifted for the whole process.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

namespace {

constexpr std::int64_t UnixEpochDays = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;

std::int64_t ClampTicks(std::int64_t ticks) {
    if (ticks < DateTime::MinTicks) {
        return DateTime::MinTicks;
    }
    if (ticks > DateTime::MaxTicks) {
        return DateTime::MaxTicks;
    }
    return ticks;
}

// Rounds value * ticksPerUnit to the nearest tick, saturating instead of overflowing.
TimeSpan SpanFrom(double value, std::int64_t ticksPerUnit) {
    // The product is formed in double, so a fractional unit works: 1.5 seconds becomes 15,000,000
    // ticks. NaN would pass both limit tests below, hence its own check first.
    const double ticks = value * static_cast<double>(ticksPerUnit);
    if (std::isnan(ticks)) {
        return TimeSpan();
    }
    constexpr double limit = 9.2e18;  // just inside the int64 range
    // std::llround has no defined result for a value that does not fit, so both ends must be
    // caught before it is called.
    if (ticks >= limit) {
        return TimeSpan(std::numeric_limits<std::int64_t>::max());
    }
    if (ticks <= -limit) {
        return TimeSpan(std::numeric_limits<std::int64_t>::min());
    }
    return TimeSpan(static_cast<std::int64_t>(std::llround(ticks)));
}

// Rebases whole days from 0001-01-01 to 1970-01-01, the origin of sys_days, and lets chrono apply
// the leap-year rules. The time of day is dropped by the division.
std::chrono::year_month_day CivilDate(std::int64_t ticks) {
    const std::int64_t days = ticks / TimeSpan::TicksPerDay - UnixEpochDays;
    return std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(days)));
}

// The inverse of CivilDate for midnight of a day. The date must already be valid: chrono would
// quietly turn 30 February into a day in March, so callers run IsValid first or pass 1 January.
std::int64_t TicksOfDate(int year, int month, int day) {
    const std::chrono::year_month_day ymd{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    const std::int64_t days = std::chrono::sys_days(ymd).time_since_epoch().count();
    return (days + UnixEpochDays) * TimeSpan::TicksPerDay;
}

// Seconds east of UTC of this machine's local time at the universal moment `utcTicks`.
std::int64_t LocalOffsetTicksAtUtc(std::int64_t utcTicks) {
    const std::int64_t seconds = (utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's own tm, so threads do not share a buffer as they would with
    // std::localtime. On failure the offset counts as zero, which treats local time as UTC.
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    // tm_gmtoff is in seconds and positive east of UTC; the result is in ticks. Two hours east
    // gives 7200 seconds, hence 72,000,000,000 ticks.
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

std::int64_t SystemUtcTicks() {
    // system_clock counts from 1970, so the epoch's ticks are added to reach the 0001 origin.
    // Anything finer than 100 ns is cut off by the cast.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredNs =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            sinceEpoch);
    return DateTime::UnixEpochTicks + hundredNs.count();
}

// A tiny cursor over the text being parsed.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches none of the characters the parser asks for, so Take and
    // SkipBlanks need no end check of their own.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c) {
        if (Peek() == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Reads between minDigits and maxDigits decimal digits; false if fewer are there.
    bool Number(int minDigits, int maxDigits, int& value, int* digitsRead = nullptr) {
        int count = 0;
        value = 0;
        // Stops at maxDigits even if more digits follow; the next step then meets the surplus and
        // fails. With at most 7 digits asked for here, the value fits an int. Digits already read
        // stay consumed when the result is false.
        while (count < maxDigits && !AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        if (digitsRead != nullptr) {
            *digitsRead = count;
        }
        return count >= minDigits;
    }
    bool SkipBlanks() {
        const std::size_t start = pos;
        while (Peek() == ' ' || Peek() == '\t') {
            ++pos;
        }
        return pos > start;
    }
    // Only the text is folded to upper case, so `word` must be given in capitals. On a mismatch
    // the position is unchanged, which lets ReadTime try "AM" and then "PM" at the same place.
    bool TakeWordIgnoringCase(std::string_view word) {
        if (text.size() - pos < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[pos + i];
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            if (c != word[i]) {
                return false;
            }
        }
        pos += word.size();
        return true;
    }
};

struct ParsedTime {
    int hour = 0, minute = 0, second = 0;
    std::int64_t fractionTicks = 0;
};

// Reads H:MM or HH:MM, then optional seconds and, only after seconds, a fraction of up to 7
// digits. Ranges of a 24-hour time are left for IsValid in Parse; only an hour with AM or PM is
// checked here.
bool ReadTime(Reader& r, ParsedTime& out) {
    if (!r.Number(1, 2, out.hour) || !r.Take(':') || !r.Number(2, 2, out.minute)) {
        return false;
    }
    if (r.Take(':')) {
        if (!r.Number(2, 2, out.second)) {
            return false;
        }
        if (r.Take('.')) {
            int digits = 0;
            int value = 0;
            if (!r.Number(1, 7, value, &digits)) {
                return false;
            }
            std::int64_t ticks = value;
            // Scales the fraction to seven places, one per tick: ".5" reads as 5 with one digit,
            // is multiplied by ten six times and gives 5,000,000 ticks, half a second.
            for (int i = digits; i < 7; ++i) {
                ticks *= 10;
            }
            out.fractionTicks = ticks;
        }
    }
    const std::size_t beforeBlanks = r.pos;
    r.SkipBlanks();
    const bool am = r.TakeWordIgnoringCase("AM");
    const bool pm = !am && r.TakeWordIgnoringCase("PM");
    if (am || pm) {
        if (out.hour < 1 || out.hour > 12) {
            return false;
        }
        // The remainder maps 12 to 0 before the half day is added: 12 AM becomes 0, 12 PM becomes
        // 12 and 1 PM becomes 13.
        out.hour = out.hour % 12 + (pm ? 12 : 0);
    } else {
        // Blanks not followed by AM or PM are given back. Parse then finds them unread, so a blank
        // between the time and an offset makes the text invalid.
        r.pos = beforeBlanks;
    }
    return true;
}

std::string TwoDigits(int v) {
    char buffer[4];
    // The remainder keeps the number to two digits and a possible sign, which fit the buffer with
    // its terminator.
    std::snprintf(buffer, sizeof buffer, "%02d", v % 100);
    return buffer;
}

// The mutex guards the three fields below it. offsetTicks applies to either base, fixed or system;
// fixedUtcTicks counts only while `fixed` is true.
struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    std::int64_t fixedUtcTicks = 0;
    std::int64_t offsetTicks = 0;
};

ClockState& TheClock() {
    // A function-local static is built on first use, and that is thread-safe, so the clock also
    // works when called during static initialisation elsewhere.
    static ClockState state;
    return state;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan TimeSpan::FromDays(double days) {
    return SpanFrom(days, TicksPerDay);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return SpanFrom(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return SpanFrom(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return SpanFrom(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return SpanFrom(milliseconds, TicksPerMillisecond);
}

// This and the next four getters truncate toward zero, so each part of a negative span is negative
// or zero: minus 90 minutes gives Hours -1 and Minutes -30.
int TimeSpan::Days() const {
    return static_cast<int>(ticks_ / TicksPerDay);
}
int TimeSpan::Hours() const {
    return static_cast<int>(ticks_ / TicksPerHour % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(ticks_ / TicksPerMinute % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(ticks_ / TicksPerSecond % 60);
}
int TimeSpan::Milliseconds() const {
    return static_cast<int>(ticks_ / TicksPerMillisecond % 1000);
}

double TimeSpan::TotalDays() const {
    return static_cast<double>(ticks_) / TicksPerDay;
}
double TimeSpan::TotalHours() const {
    return static_cast<double>(ticks_) / TicksPerHour;
}
double TimeSpan::TotalMinutes() const {
    return static_cast<double>(ticks_) / TicksPerMinute;
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(ticks_) / TicksPerSecond;
}
double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(ticks_) / TicksPerMillisecond;
}

TimeSpan TimeSpan::Duration() const {
    // The most negative int64 has no positive counterpart and negating it would overflow, so it
    // becomes the largest span, one tick short of the true magnitude.
    if (ticks_ == std::numeric_limits<std::int64_t>::min()) {
        return TimeSpan(std::numeric_limits<std::int64_t>::max());
    }
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

std::string TimeSpan::ToString() const {
    std::string text;
    // Work on the magnitude as unsigned so the most negative span prints too.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ticks_);
    if (ticks_ < 0) {
        text += '-';
        // Unsigned subtraction wraps by definition, which yields the magnitude even for the
        // minimum. A span of minus 36 hours prints as "-1.12:00:00".
        magnitude = 0 - magnitude;
    }
    const std::uint64_t days = magnitude / TicksPerDay;
    const std::uint64_t rest = magnitude % TicksPerDay;
    if (days != 0) {
        text += std::to_string(days) + '.';
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(rest / TicksPerHour),
                  static_cast<int>(rest / TicksPerMinute % 60),
                  static_cast<int>(rest / TicksPerSecond % 60));
    text += buffer;
    if (const std::uint64_t fraction = rest % TicksPerSecond; fraction != 0) {
        // Padded to seven places because the fraction is a count of ticks: 500,000 of them print
        // as ".0500000".
        std::snprintf(buffer, sizeof buffer, ".%07d", static_cast<int>(fraction));
        text += buffer;
    }
    return text;
}

// ---- DateTime ----

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return false;
    }
    const std::chrono::year_month_day ymd{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // The upper limit of the day depends on month and leap year and is left to chrono: 29 February
    // passes for 2024 and fails for 2023.
    return ymd.ok();
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // Invalid parts raise no error: ticks_ keeps its initial value while kind_ is already set. A
    // caller that must tell the difference asks IsValid first.
    if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
        return;
    }
    ticks_ = TicksOfDate(year, month, day) + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    DateTime result;
    result.ticks_ = ClampTicks(ticks);
    result.kind_ = kind;
    return result;
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t limit = DateTime::MaxTicks / TimeSpan::TicksPerMillisecond;
    // Limited before the multiplication, which could otherwise overflow int64. FromTicks then
    // clamps the sum with the epoch to the range of DateTime.
    if (milliseconds > limit) {
        milliseconds = limit;
    } else if (milliseconds < -limit) {
        milliseconds = -limit;
    }
    return FromTicks(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond,
                     DateTimeKind::Utc);
}

DateTime DateTime::MaxValue() {
    return FromTicks(MaxTicks);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    const std::int64_t ticks = ticks_ - UnixEpochTicks;
    // Floor division, so moments before 1970 round toward the past like the ticks do.
    std::int64_t ms = ticks / TimeSpan::TicksPerMillisecond;
    // Division truncates toward zero, so one tick before 1970 would give 0; the negative remainder
    // lowers it to -1.
    if (ticks % TimeSpan::TicksPerMillisecond < 0) {
        --ms;
    }
    return ms;
}

int DateTime::Year() const {
    return static_cast<int>(CivilDate(ticks_).year());
}
int DateTime::Month() const {
    return static_cast<int>(unsigned(CivilDate(ticks_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(unsigned(CivilDate(ticks_).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000);
}
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}
int DateTime::DayOfYear() const {
    const std::int64_t startOfYear = TicksOfDate(Year(), 1, 1);
    return static_cast<int>((ticks_ - startOfYear) / TimeSpan::TicksPerDay) + 1;
}
DateTime DateTime::Date() const {
    return FromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(ticks_ % TimeSpan::TicksPerDay);
}

DateTime DateTime::ToUniversalTime() const {
    // Anything not marked Utc is read as local time here, Unspecified included, whereas
    // ToLocalTime reads Unspecified as UTC. The kind therefore decides which way a moment shifts.
    if (kind_ == DateTimeKind::Utc) {
        return *this;
    }
    // The offset depends on the universal moment we are looking for: guess, then correct once.
    const std::int64_t guess = LocalOffsetTicksAtUtc(ticks_);
    // Suppose the offset goes from +1 to +2 hours at 01:00 UTC. For local 01:30 the guess is +2,
    // which points to 23:30 UTC the day before; the offset there is +1, so the result is 00:30
    // UTC.
    const std::int64_t offset = LocalOffsetTicksAtUtc(ticks_ - guess);
    return FromTicks(ticks_ - offset, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) {
        return *this;
    }
    return FromTicks(ticks_ + LocalOffsetTicksAtUtc(ticks_), DateTimeKind::Local);
}

// Month first, 24-hour time, without fraction or kind. Parse accepts this form but returns it as
// Unspecified and in whole seconds.
std::string DateTime::ToString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s/%s/%04d %s:%s:%s", TwoDigits(Month()).c_str(),
                  TwoDigits(Day()).c_str(), Year(), TwoDigits(Hour()).c_str(),
                  TwoDigits(Minute()).c_str(), TwoDigits(Second()).c_str());
    return buffer;
}

std::string DateTime::ToIsoString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%s-%sT%s:%s:%s", Year(), TwoDigits(Month()).c_str(),
                  TwoDigits(Day()).c_str(), TwoDigits(Hour()).c_str(), TwoDigits(Minute()).c_str(),
                  TwoDigits(Second()).c_str());
    return buffer;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    Reader r{text};
    int year = 0, month = 0, day = 0;
    int first = 0, digits = 0;
    if (!r.Number(1, 4, first, &digits)) {
        return std::nullopt;
    }
    bool iso = false;
    // The digit count and the next character pick the form: four digits and '-' mean
    // year-month-day, one or two and '/' mean month/day/year. "3/4/2024" is thus 4 March.
    if (digits == 4 && r.Take('-')) {
        iso = true;
        year = first;
        if (!r.Number(2, 2, month) || !r.Take('-') || !r.Number(2, 2, day)) {
            return std::nullopt;
        }
    } else if (digits <= 2 && r.Take('/')) {
        month = first;
        int yearDigits = 0;
        if (!r.Number(1, 2, day) || !r.Take('/') || !r.Number(4, 4, year, &yearDigits)) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }

    ParsedTime time;
    if (!r.AtEnd()) {
        // 'T' is accepted only after the dashed form, blanks after either. A date alone skips this
        // block and means midnight.
        const bool separated = (iso && r.Take('T')) || r.SkipBlanks();
        if (!separated || !ReadTime(r, time)) {
            return std::nullopt;
        }
    }

    DateTimeKind kind = DateTimeKind::Unspecified;
    bool hasOffset = false;
    std::int64_t offsetTicks = 0;
    if (r.Take('Z') || r.Take('z')) {
        kind = DateTimeKind::Utc;
    } else if (r.Peek() == '+' || r.Peek() == '-') {
        const bool negative = r.Peek() == '-';
        ++r.pos;
        int hours = 0, minutes = 0;
        if (!r.Number(2, 2, hours)) {
            return std::nullopt;
        }
        // The colon is optional, so "+0200" and "+02:00" read alike.
        r.Take(':');
        if (!r.Number(2, 2, minutes) || hours > 14 || minutes > 59) {
            return std::nullopt;
        }
        hasOffset = true;
        offsetTicks = (hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute) *
                      (negative ? -1 : 1);
    }
    // Leftover text is refused, and the fields must pass IsValid before TicksOfDate may use them.
    if (!r.AtEnd() || !IsValid(year, month, day, time.hour, time.minute, time.second)) {
        return std::nullopt;
    }

    const std::int64_t ticks = TicksOfDate(year, month, day) + time.hour * TimeSpan::TicksPerHour +
                               time.minute * TimeSpan::TicksPerMinute +
                               time.second * TimeSpan::TicksPerSecond + time.fractionTicks;
    if (hasOffset) {
        // A stated offset fixes the universal moment; like the round-trip reading, give local time.
        return FromTicks(ticks - offsetTicks, DateTimeKind::Utc).ToLocalTime();
    }
    return FromTicks(ticks, kind);
}

DateTime DateTime::operator+(TimeSpan span) const {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(ticks_, span.Ticks(), &sum)) {
        // The span's sign tells which end was passed. Sums that fit int64 but leave the DateTime
        // range are clamped by FromTicks instead.
        sum = span.Ticks() > 0 ? MaxTicks : MinTicks;
    }
    return FromTicks(sum, kind_);
}

DateTime DateTime::operator-(TimeSpan span) const {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(ticks_, span.Ticks(), &difference)) {
        difference = span.Ticks() < 0 ? MaxTicks : MinTicks;
    }
    return FromTicks(difference, kind_);
}

// ---- Clock ----

namespace Clock {

DateTime UtcNow() {
    ClockState& clock = TheClock();
    std::lock_guard lock(clock.mutex);
    const std::int64_t base = clock.fixed ? clock.fixedUtcTicks : SystemUtcTicks();
    // With a fixed base, repeated calls give the same moment until Advance, SetFixed or UseSystem
    // is called.
    return DateTime::FromTicks(base, DateTimeKind::Utc) + TimeSpan(clock.offsetTicks);
}

DateTime Now() {
    return UtcNow().ToLocalTime();
}

void Advance(TimeSpan offset) {
    ClockState& clock = TheClock();
    std::lock_guard lock(clock.mutex);
    // Offsets accumulate, and a negative one moves time back. On overflow the builtin has stored a
    // wrapped value, which the next line replaces.
    if (__builtin_add_overflow(clock.offsetTicks, offset.Ticks(), &clock.offsetTicks)) {
        clock.offsetTicks = offset.Ticks() > 0 ? DateTime::MaxTicks : -DateTime::MaxTicks;
    }
}

void SetFixed(DateTime moment) {
    // Unspecified moments are taken as UTC here. The offset is reset below, so the clock then
    // shows exactly this moment.
    const DateTime utc = moment.Kind() == DateTimeKind::Local ? moment.ToUniversalTime() : moment;
    ClockState& clock = TheClock();
    std::lock_guard lock(clock.mutex);
    clock.fixed = true;
    clock.fixedUtcTicks = utc.Ticks();
    clock.offsetTicks = 0;
}

void UseSystem() {
    ClockState& clock = TheClock();
    std::lock_guard lock(clock.mutex);
    clock.fixed = false;
    clock.offsetTicks = 0;
}

TimeSpan Offset() {
    ClockState& clock = TheClock();
    std::lock_guard lock(clock.mutex);
    return TimeSpan(clock.offsetTicks);
}

}  // namespace Clock
