#pragma once

#include "platform/core/Math.h"

namespace quarnel::platform {

// An axis-aligned box: its centre and half its size on each axis.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    static Bounds FromCenterAndSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Faces count as inside.
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    // Grows to take in `point`.
    void Encapsulate(Vector3 point);

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace quarnel::platform
