#pragma once

#include "platform/core/Math.h"

namespace quarnel::platform {

// A rotation. Euler angles are degrees applied about z, then x, then y (the
// engine's order); eulerAngles() returns each in 0..360.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion Euler(Vector3 degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Looks along `forward` with `up` as near to up as it can be; a zero
    // forward gives the identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);
    static float Dot(Quaternion a, Quaternion b);
    static Quaternion Inverse(Quaternion q);

    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    friend bool operator==(Quaternion, Quaternion) = default;
};

}  // namespace quarnel::platform
