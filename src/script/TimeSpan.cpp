#include "script/TimeSpan.h"

#include "platform/core/Error.h"

#include <cmath>
#include <limits>
#include <string>

namespace quarnel {

TimeSpan TimeSpan::FromMilliseconds(double value) {
    const double ticks = std::round(value) * TicksPerMillisecond;
    if (!std::isfinite(ticks) || std::abs(ticks) >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        throw platform::ArgumentError("time span out of range: " + std::to_string(value) + " ms");
    }
    return {static_cast<std::int64_t>(ticks)};
}

TimeSpan TimeSpan::FromScaled(double value, double millisecondsPerUnit) {
    return FromMilliseconds(value * millisecondsPerUnit);
}

TimeSpan TimeSpan::FromParts(int days, int hours, int minutes, int seconds, int milliseconds) {
    return {days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
            milliseconds * TicksPerMillisecond};
}

}  // namespace quarnel
