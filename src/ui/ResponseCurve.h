#pragma once

#include <vector>

namespace quarnel {

// A response curve through keys (time, value), straight between keys and
// flat beyond the first and last. Without keys it is the identity.
class ResponseCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    // The straight line from (0, 0) to (1, 1).
    static ResponseCurve Linear() { return ResponseCurve({{0, 0}, {1, 1}}); }

    ResponseCurve() = default;
    // Keys are sorted by time.
    explicit ResponseCurve(std::vector<Key> keys);

    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

    // Scene files keep the keys flat: time, value, time, value...
    std::vector<float> Flattened() const;
    static ResponseCurve FromFlattened(const std::vector<float>& numbers);

private:
    std::vector<Key> keys_;
};

}  // namespace quarnel
