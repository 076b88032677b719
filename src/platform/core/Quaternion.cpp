/*
 * Builds, combines, blends and compares rotations held as quaternions, and turns them back into
 * Euler angles. Callers give and get degrees; radians are used just around the trigonometric
 * calls. Euler and eulerAngles must keep the same axis order, or angles would not survive the
 * round trip.
 */
#include "platform/core/Quaternion.h"

#include "platform/core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace quarnel::platform {
namespace {

constexpr float kDegreesToRadians = 0.017453292519943295f;
constexpr float kRadiansToDegrees = 57.29577951308232f;
// Rotations this close are taken as the same (the engine's tolerance).
constexpr float kSameRotationDot = 1.0f - 1e-6f;
// Past this the arcs are so short that a normalised lerp is exact enough.
constexpr float kLinearSlerpDot = 0.9995f;

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -30 becomes 330. A tiny negative can round up to 360 here, which the
    // return turns into 0.
    if (wrapped < 0) wrapped += 360.0f;
    // Also turns -0 into 0.
    return wrapped >= 360.0f || wrapped == 0 ? 0.0f : wrapped;
}

// A rotation matrix given by its columns.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    // The digits are row, then column.
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // For a rotation matrix, trace + 1 is 4w², so s is 4w; the identity has trace 3, s 4 and w 1.
    // The other branches solve for x, y or z, picked by the largest diagonal entry, which keeps
    // the divisor well away from zero.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

// The product applies b first, then a.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit q; it then equals q * v * inverse(q) with fewer multiplications.
Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 axis{q.x, q.y, q.z};
    const Vector3 t = Cross(axis, v) * 2.0f;
    return v + t * q.w + Cross(axis, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = Normalized(axis);
    // Quaternions hold half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    const float half = degrees * kDegreesToRadians * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
    // Read from the right: z turns first, then x, then y.
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = Normalized(forward);
    if (SqrMagnitude(f) == 0) return {};
    Vector3 r = Normalized(Cross(up, f));
    // Up along forward: any right angle to forward will do.
    if (SqrMagnitude(r) == 0) r = Normalized(Cross(std::abs(f.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 0, 1}, f));
    // `up` need not be perpendicular to forward, so the up column is recomputed from the other
    // two.
    return FromBasis(r, Cross(f, r), f);
}

float Quaternion::Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float dot = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    if (dot > kLinearSlerpDot) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(dot);
    // The weights run from (1, 0) at t 0 to (0, 1) at t 1. The branch above has already taken the
    // near-zero angles, where sin(theta) would be too small to divide by.
    const float wa = std::sin((1 - t) * theta) / std::sin(theta);
    const float wb = std::sin(t * theta) / std::sin(theta);
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain.
    const float dot = std::min(std::abs(Dot(a, b)), 1.0f);
    return dot > kSameRotationDot ? 0.0f : std::acos(dot) * 2.0f * kRadiansToDegrees;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0) return {};
    // Dividing by the squared length inverts non-unit quaternions too; for a unit one this is the
    // conjugate.
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < kNormalizeEpsilon) return {};
    return {x / length, y / length, z / length, w / length};
}

Vector3 Quaternion::eulerAngles() const {
    // Entries of the rotation matrix Ry * Rx * Rz.
    const float m12 = 2 * (y * z - w * x);
    const float m02 = 2 * (x * z + w * y);
    const float m22 = 1 - 2 * (x * x + y * y);
    const float m10 = 2 * (x * y + w * z);
    const float m11 = 1 - 2 * (x * x + z * z);
    // m12 is -sin(pitch). Rounding can take it just past 1, where asin would give NaN.
    const float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float yaw = 0;
    float roll = 0;
    // m02 and m22 share the factor cos(pitch), as do m10 and m11, and atan2 cancels it. Near 90
    // degrees it vanishes, and yaw and roll cannot be told apart.
    if (std::abs(m12) < kSameRotationDot) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z folds into y.
        const float m20 = 2 * (x * z - w * y);
        const float m00 = 1 - 2 * (y * y + z * z);
        yaw = std::atan2(-m20, m00);
    }
    return {WrapDegrees(pitch * kRadiansToDegrees), WrapDegrees(yaw * kRadiansToDegrees),
            WrapDegrees(roll * kRadiansToDegrees)};
}

}  // namespace quarnel::platform
