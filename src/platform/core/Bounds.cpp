/*
 * Tests and grows an axis-aligned box, stored as center and half-size, by way of its two corners.
 */
#include "platform/core/Bounds.h"

#include "platform/core/VectorMath.h"

namespace quarnel::platform {

bool Bounds::Contains(Vector3 point) const {
    const Vector3 low = min();
    const Vector3 high = max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y && point.z >= low.z &&
           point.z <= high.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 low = min();
    const Vector3 high = max();
    const Vector3 otherLow = other.min();
    const Vector3 otherHigh = other.max();
    // Boxes overlap only if they do so on all three axes; merely touching counts.
    return low.x <= otherHigh.x && high.x >= otherLow.x && low.y <= otherHigh.y && high.y >= otherLow.y &&
           low.z <= otherHigh.z && high.z >= otherLow.z;
}

void Bounds::Encapsulate(Vector3 point) {
    const Vector3 low = Min(min(), point);
    const Vector3 high = Max(max(), point);
    // On an axis from -1 to 1, the point 3 gives low -1 and high 3, so center 1 and extent 2. A
    // point inside changes nothing beyond rounding.
    center = (low + high) * 0.5f;
    extents = (high - low) * 0.5f;
}

}  // namespace quarnel::platform
