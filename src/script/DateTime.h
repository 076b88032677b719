#pragma once

#include "script/TimeSpan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

// A date and time of day as the scripts' language library counts it: ticks
// of 100 nanoseconds since 0001-01-01 00:00, in local time or UTC, over the
// proleptic Gregorian calendar (years 1 to 9999).
class DateTime {
public:
    enum class Kind { Unspecified = 0, Utc = 1, Local = 2 };
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    DateTime() = default;
    // Throws ArgumentError for ticks outside years 1 to 9999.
    explicit DateTime(std::int64_t ticks, Kind kind = Kind::Unspecified);
    // Throws ArgumentError for a part out of its range.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, Kind kind = Kind::Unspecified);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds, Kind kind);
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();
    // "yyyy-MM-dd", "yyyy/MM/dd", either followed by " HH:mm[:ss[.f...]]" or
    // "THH:mm[:ss[.f...]]" and an optional "Z" (UTC). Throws FormatError.
    static DateTime Parse(std::string_view text);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::int64_t ticks() const { return ticks_; }
    Kind kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 is Sunday.
    int DayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const;
    TimeSpan TimeOfDay() const;

    DateTime Add(TimeSpan span) const;
    DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
    DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
    DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
    DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
    DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }
    // The day is kept, or the month's last day when the month is shorter.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }
    TimeSpan Subtract(const DateTime& other) const { return {ticks_ - other.ticks_}; }
    DateTime Subtract(TimeSpan span) const { return Add({-span.ticks}); }

    // Through the machine's time zone; an unspecified kind counts as the other one.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // Milliseconds since 1970-01-01 00:00 UTC.
    std::int64_t ToUnixMilliseconds() const;

    // Custom patterns: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt,
    // text in quotes and a backslash escape taken literally.
    std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;

    // Instants compare by ticks, as the language library does (kind ignored).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    struct Civil {
        int year, month, day;
    };
    Civil ToCivil() const;
    static std::int64_t LocalOffsetTicks(std::int64_t unixSeconds);

    std::int64_t ticks_ = 0;
    Kind kind_ = Kind::Unspecified;
};

}  // namespace quarnel
