#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quarnel {

// A length of time in ticks of 100 nanoseconds, as the scripts' language
// library counts them.
struct TimeSpan {
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    std::int64_t ticks = 0;

    // Rounded to the nearest millisecond. Throws ArgumentError for a value
    // that is not a number or does not fit.
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value) { return FromScaled(value, 1000); }
    static TimeSpan FromMinutes(double value) { return FromScaled(value, 60'000); }
    static TimeSpan FromHours(double value) { return FromScaled(value, 3'600'000); }
    static TimeSpan FromDays(double value) { return FromScaled(value, 86'400'000); }
    static TimeSpan FromParts(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
    // The parts, each with the sign of the whole span.
    int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }
    // "[-][d.]hh:mm:ss[.fffffff]", as the language library writes spans.
    std::string ToString() const;

    friend bool operator==(TimeSpan, TimeSpan) = default;
    friend auto operator<=>(TimeSpan a, TimeSpan b) { return a.ticks <=> b.ticks; }

private:
    static TimeSpan FromScaled(double value, double millisecondsPerUnit);
};

}  // namespace quarnel
