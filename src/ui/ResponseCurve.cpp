/*
 * Maps a number through sorted keys by linear interpolation, and converts the keys to and from a
 * flat list of floats.
 */
#include "ui/ResponseCurve.h"

#include <algorithm>

namespace quarnel {

ResponseCurve::ResponseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // A stable sort keeps keys of equal time in the order given, which decides the value at a
    // jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float ResponseCurve::Evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than t. With keys (0, 0), (0.5, 1), (0.5, 3), (1, 4), t = 0.5
    // starts from the second 0.5 key and gives 3.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Key& k) { return x < k.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    const float span = b.time - a.time;
    return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
}

std::vector<float> ResponseCurve::Flattened() const {
    std::vector<float> numbers;
    for (const Key& k : keys_) {
        numbers.push_back(k.time);
        numbers.push_back(k.value);
    }
    return numbers;
}

ResponseCurve ResponseCurve::FromFlattened(const std::vector<float>& numbers) {
    std::vector<Key> keys;
    // A last number without a partner is dropped.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) keys.push_back({numbers[i], numbers[i + 1]});
    return ResponseCurve(std::move(keys));
}

}  // namespace quarnel
