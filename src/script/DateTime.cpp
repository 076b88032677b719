/*
 * Keeps a date and time as one count of ticks and converts it to and from calendar parts, text,
 * Unix time and the machine's local time. Calendar work goes through a day number: FromParts turns
 * year, month and day into days and adds the time of day, while ToCivil divides the ticks back
 * into days and then into a date. The kind is a label beside the ticks, and only ToLocalTime and
 * ToUniversalTime shift the ticks to match a new one. Results are built through the range-checking
 * constructor, so arithmetic that leaves years 1 to 9999 throws instead of giving a bad value.
 */
#include "script/DateTime.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

namespace quarnel {
namespace {

// Ticks from 0001-01-01 to 1970-01-01: the 719,162 days below times 864,000,000,000 ticks a day.
// The two constants must stay in step.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t kDaysTo1970 = 719'162;
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Days since 1970-01-01 of a civil date, and back (the usual era arithmetic).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March here, so a leap day is the last day of its year and shifts no
    // later month. January and February thus belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first to get the floor:
    // year -1 falls in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month, counted from March as 0: the formula gives 0 for March, 31 for April
    // and 61 for May, with no table of lengths.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    int year, month, day;
};

CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. On the era's last day, 146096,
    // this is 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it would
    // give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the preceding March-based year, so they get one year
    // back.
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// Pads with leading zeros only; a value already wider than the width is returned uncut.
std::string Padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// A month or day name: abbreviated to three letters for a run of three.
std::string Named(const char* name, std::size_t run) { return run == 3 ? std::string(name, 3) : std::string(name); }

// Reads up to `maxDigits` digits (at least one) at `at`; FormatError otherwise.
int ReadNumber(std::string_view text, std::size_t& at, std::size_t maxDigits) {
    int value = 0;
    std::size_t read = 0;
    while (at < text.size() && read < maxDigits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        ++read;
    }
    if (read == 0) throw platform::FormatError("not a date and time: \"" + std::string(text) + "\"");
    return value;
}

// Consumes exactly one character, which must be in the given set; the end of the text fails too.
void Expect(std::string_view text, std::size_t& at, std::string_view oneOf) {
    if (at >= text.size() || oneOf.find(text[at]) == std::string_view::npos) {
        throw platform::FormatError("not a date and time: \"" + std::string(text) + "\"");
    }
    ++at;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, Kind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > kMaxTicks) {
        throw platform::ArgumentError("date and time out of range: " + std::to_string(ticks) + " ticks");
    }
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Checks the month before it is used as an index, and FromParts relies on this check for its own
// month argument.
int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw platform::ArgumentError("month " + std::to_string(month) + " is not 1 to 12");
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The parts are checked from the year down, because the day's limit needs a valid year and month:
// 29 February passes for 2024 but not for 2023.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond, Kind kind) {
    if (year < 1 || year > 9999) throw platform::ArgumentError("year " + std::to_string(year) + " is not 1 to 9999");
    if (day < 1 || day > DaysInMonth(year, month)) {
        throw platform::ArgumentError("day " + std::to_string(day) + " is not in month " + std::to_string(month));
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        throw platform::ArgumentError("time of day out of range");
    }
    // Rebases the day number from 1970 to 0001-01-01, which comes out as -719162 + 719162 = 0.
    const std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    return DateTime(days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                        second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond,
                    kind);
}

// The kind is only attached; no zone offset is applied, so the ticks are the UTC reading whichever
// kind is passed.
DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds, Kind kind) {
    return DateTime(kUnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, kind);
}

DateTime DateTime::UtcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // One microsecond is ten ticks, so the last digit of the tick count does not come from the
    // clock.
    return DateTime(kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10, Kind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

// The offset in force at that instant, daylight saving included, positive east of Greenwich. If
// the conversion fails the offset is 0, so local time then equals UTC.
std::int64_t DateTime::LocalOffsetTicks(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// An Unspecified value is shifted just like a Utc one; only a Local value comes back as it is.
DateTime DateTime::ToLocalTime() const {
    if (kind_ == Kind::Local) return *this;
    const std::int64_t seconds = (ticks_ - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
    return DateTime(ticks_ + LocalOffsetTicks(seconds), Kind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == Kind::Utc) return *this;
    const std::int64_t localSeconds = (ticks_ - kUnixEpochTicks) / TimeSpan::TicksPerSecond;
    // The offset depends on the UTC instant, which is not known yet, so the local reading is first
    // looked up as if it were UTC. In a zone moving from +1 h to +2 h at 01:00 UTC, local 01:30
    // first finds +2 h and guesses 23:30; the second lookup there finds +1 h and gives 00:30 UTC.
    const std::int64_t guess = localSeconds - LocalOffsetTicks(localSeconds) / TimeSpan::TicksPerSecond;
    return DateTime(ticks_ - LocalOffsetTicks(guess), Kind::Utc);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    // Only a Local value is shifted; Unspecified ticks are counted as UTC here, although
    // ToUniversalTime would shift them.
    const std::int64_t utc = kind_ == Kind::Local ? ToUniversalTime().ticks_ : ticks_;
    return (utc - kUnixEpochTicks) / TimeSpan::TicksPerMillisecond;
}

DateTime::Civil DateTime::ToCivil() const {
    // Ticks are never negative, so the division drops the time of day and leaves whole days since
    // 0001-01-01.
    const CivilDate date = CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970);
    return {date.year, date.month, date.day};
}

int DateTime::Year() const { return ToCivil().year; }
int DateTime::Month() const { return ToCivil().month; }
int DateTime::Day() const { return ToCivil().day; }
// The time parts need no calendar: dividing by the unit and taking the remainder by the next
// larger one is enough.
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }

int DateTime::DayOfYear() const {
    const Civil civil = ToCivil();
    // Subtracts the day number of 1 January and counts from 1, so 1 March 2024 is 31 + 29 + 1 =
    // 61.
    return static_cast<int>(DaysFromCivil(civil.year, civil.month, civil.day) - DaysFromCivil(civil.year, 1, 1)) + 1;
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
TimeSpan DateTime::TimeOfDay() const { return {ticks_ % TimeSpan::TicksPerDay}; }

DateTime DateTime::Add(TimeSpan span) const {
    // The room left is compared before adding, so for a positive span a sum beyond kMaxTicks is
    // never formed.
    if ((span.ticks > 0 && ticks_ > kMaxTicks - span.ticks) || (span.ticks < 0 && ticks_ < -span.ticks)) {
        throw platform::ArgumentError("date and time out of range");
    }
    return DateTime(ticks_ + span.ticks, kind_);
}

DateTime DateTime::AddMonths(int months) const {
    const Civil civil = ToCivil();
    // Counts months from year 0 with January as 0. 2024-01-31 plus one month is 2024 * 12 + 0 + 1
    // = 24289, which splits into year 2024 and month 2, and the day drops from 31 to 29.
    const std::int64_t total = static_cast<std::int64_t>(civil.year) * 12 + (civil.month - 1) + months;
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    // Totals below 12 lie before year 1. They must be refused before DaysInMonth, since a negative
    // total also gives a negative remainder.
    if (total < 12 || year > 9999) throw platform::ArgumentError("date and time out of range");
    const int day = std::min(civil.day, DaysInMonth(year, month));
    // The time of day is added back as a span because FromParts takes nothing finer than
    // milliseconds and would lose the remaining ticks.
    return FromParts(year, month, day, 0, 0, 0, 0, kind_).Add(TimeOfDay());
}

std::string DateTime::ToString(std::string_view format) const {
    const Civil civil = ToCivil();
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            // A quote without its partner takes the whole rest of the pattern as literal text.
            out.append(format.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            i = close == std::string_view::npos ? format.size() : close + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end of the pattern adds nothing, and the step of two then
            // ends the loop.
            if (i + 1 < format.size()) out += format[i + 1];
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // On the 12-hour clock both midnight and noon show as 12, and 13 shows as 1.
        const int hour12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
        switch (c) {
            // One or two letters give the year within the century, so 2005 is "5" for y and "05"
            // for yy; longer runs pad the full year.
            case 'y': out += run <= 2 ? Padded(civil.year % 100, run) : Padded(civil.year, run); break;
            case 'M': out += run >= 3 ? Named(kMonthNames[civil.month - 1], run) : Padded(civil.month, run); break;
            case 'd': out += run >= 3 ? Named(kDayNames[DayOfWeek()], run) : Padded(civil.day, run); break;
            case 'H': out += Padded(Hour(), std::min<std::size_t>(run, 2)); break;
            case 'h': out += Padded(hour12, std::min<std::size_t>(run, 2)); break;
            case 'm': out += Padded(Minute(), std::min<std::size_t>(run, 2)); break;
            case 's': out += Padded(Second(), std::min<std::size_t>(run, 2)); break;
            // Cuts the seven-digit fraction instead of rounding it: 0.9999 s prints as "999" for
            // fff.
            case 'f': out += Padded(ticks_ % TimeSpan::TicksPerSecond, 7).substr(0, std::min<std::size_t>(run, 7)); break;
            case 't': out += std::string(Hour() < 12 ? "AM" : "PM").substr(0, std::min<std::size_t>(run, 2)); break;
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

DateTime DateTime::Parse(std::string_view text) {
    std::size_t at = 0;
    const int year = ReadNumber(text, at, 4);
    // The two separators are checked independently, so a text may mix "-" and "/".
    Expect(text, at, "-/");
    const int month = ReadNumber(text, at, 2);
    Expect(text, at, "-/");
    const int day = ReadNumber(text, at, 2);
    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    if (at < text.size() && (text[at] == ' ' || text[at] == 'T')) {
        ++at;
        hour = ReadNumber(text, at, 2);
        Expect(text, at, ":");
        minute = ReadNumber(text, at, 2);
        if (at < text.size() && text[at] == ':') {
            ++at;
            second = ReadNumber(text, at, 2);
            if (at < text.size() && text[at] == '.') {
                ++at;
                std::int64_t scale = TimeSpan::TicksPerSecond;
                const std::size_t first = at;
                // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 and 5 *
                // 100,000 ticks. From the eighth digit on the scale is 0, so further digits are
                // read but add nothing.
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    scale /= 10;
                    fraction += (text[at++] - '0') * scale;
                }
                // A point without digits ends up here, where the current character cannot be a
                // digit, so the call always throws.
                if (at == first) Expect(text, at, "0123456789");
            }
        }
    }
    Kind kind = Kind::Unspecified;
    if (at < text.size() && text[at] == 'Z') {
        kind = Kind::Utc;
        ++at;
    }
    if (at != text.size()) throw platform::FormatError("not a date and time: \"" + std::string(text) + "\"");
    // Only the shape has been checked so far. FromParts judges the ranges, and its ArgumentError,
    // as for 2024-02-30, becomes a FormatError so that callers handle one kind of failure.
    try {
        return FromParts(year, month, day, hour, minute, second, 0, kind).Add({fraction});
    } catch (const platform::ArgumentError& error) {
        throw platform::FormatError("not a date and time: \"" + std::string(text) + "\" (" + error.what() + ")");
    }
}

}  // namespace quarnel
