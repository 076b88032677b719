/*
 * Builds spans from floating-point or whole-number parts and writes them as text, all by way of
 * the tick count.
 */
#include "script/TimeSpan.h"

#include "platform/core/Error.h"

#include <cmath>
#include <limits>
#include <string>

namespace quarnel {

TimeSpan TimeSpan::FromMilliseconds(double value) {
    // Halves round away from zero: 1.5 ms becomes 2 ms, which is 20'000 ticks.
    const double ticks = std::round(value) * TicksPerMillisecond;
    // As a double the limit is 2^63, one more than an int64 holds, hence >= and not >.
    if (!std::isfinite(ticks) || std::abs(ticks) >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        throw platform::ArgumentError("time span out of range: " + std::to_string(value) + " ms");
    }
    return {static_cast<std::int64_t>(ticks)};
}

TimeSpan TimeSpan::FromScaled(double value, double millisecondsPerUnit) {
    return FromMilliseconds(value * millisecondsPerUnit);
}

TimeSpan TimeSpan::FromParts(int days, int hours, int minutes, int seconds, int milliseconds) {
    // A part may exceed its usual range: 90 minutes give 01:30:00.
    return {days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
            milliseconds * TicksPerMillisecond};
}

std::string TimeSpan::ToString() const {
    // Negated as unsigned, so that the smallest int64 has a magnitude too.
    const std::uint64_t magnitude = ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    auto two = [](std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string text = ticks < 0 ? "-" : "";
    const std::uint64_t days = magnitude / TicksPerDay;
    if (days > 0) text += std::to_string(days) + ".";
    text += two(magnitude / TicksPerHour % 24) + ":" + two(magnitude / TicksPerMinute % 60) + ":" +
            two(magnitude / TicksPerSecond % 60);
    if (const std::uint64_t fraction = magnitude % TicksPerSecond; fraction > 0) {
        const std::string digits = std::to_string(fraction);
        // Padded to seven digits: 20'000 ticks are written .0020000.
        text += "." + std::string(7 - digits.size(), '0') + digits;
    }
    return text;
}

}  // namespace quarnel
