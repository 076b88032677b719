#pragma once

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <concepts>

namespace quarnel::platform {

// Vector and colour arithmetic with the engine's conventions: lengths below
// kNormalizeEpsilon normalise to zero, interpolation clamps t to 0..1 (the
// Unclamped forms do not), angles are in degrees, and two vectors are equal
// when their difference is shorter than about 1e-5.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// The engine's equality: the squared length of the difference below 1e-10.
inline constexpr float kEqualSqrDistance = 9.99999944e-11f;

Vector2 operator-(Vector2 v);
Vector2 operator*(float s, Vector2 v);
Vector2 operator/(Vector2 v, float s);
Vector2 Scale(Vector2 a, Vector2 b);
float Dot(Vector2 a, Vector2 b);
Vector2 Min(Vector2 a, Vector2 b);
Vector2 Max(Vector2 a, Vector2 b);
float Angle(Vector2 from, Vector2 to);

Vector3 operator-(Vector3 v);
Vector3 operator*(float s, Vector3 v);
Vector3 operator/(Vector3 v, float s);
Vector3 Scale(Vector3 a, Vector3 b);
float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);
Vector3 Min(Vector3 a, Vector3 b);
Vector3 Max(Vector3 a, Vector3 b);
float Angle(Vector3 from, Vector3 to);
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 Reflect(Vector3 direction, Vector3 normal);

Vector4 operator+(Vector4 a, Vector4 b);
Vector4 operator-(Vector4 a, Vector4 b);
Vector4 operator-(Vector4 v);
Vector4 operator*(Vector4 v, float s);
Vector4 operator*(float s, Vector4 v);
Vector4 operator/(Vector4 v, float s);
float Dot(Vector4 a, Vector4 b);

Color operator+(Color a, Color b);
Color operator-(Color a, Color b);
Color operator*(Color a, Color b);
Color operator*(Color c, float s);
Color operator*(float s, Color c);
Color operator/(Color c, float s);
Color Lerp(Color a, Color b, float t);
Color LerpUnclamped(Color a, Color b, float t);
bool ApproximatelyEqual(Color a, Color b);

inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// What every vector type shares, from its Dot and arithmetic.
template <class V>
concept VectorValue = std::same_as<V, Vector2> || std::same_as<V, Vector3> || std::same_as<V, Vector4>;

template <VectorValue V>
float SqrMagnitude(V v) {
    return Dot(v, v);
}
template <VectorValue V>
float Magnitude(V v) {
    return std::sqrt(SqrMagnitude(v));
}
template <VectorValue V>
V Normalized(V v) {
    const float length = Magnitude(v);
    return length > kNormalizeEpsilon ? v / length : V{};
}
template <VectorValue V>
float Distance(V a, V b) {
    return Magnitude(a - b);
}
template <VectorValue V>
V LerpUnclamped(V a, V b, float t) {
    return a + (b - a) * t;
}
template <VectorValue V>
V Lerp(V a, V b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// Steps from `current` towards `target` by at most `maxDistanceDelta`.
template <VectorValue V>
V MoveTowards(V current, V target, float maxDistanceDelta) {
    const V delta = target - current;
    const float distance = Magnitude(delta);
    if (distance == 0 || (maxDistanceDelta >= 0 && distance <= maxDistanceDelta)) return target;
    return current + delta * (maxDistanceDelta / distance);
}
template <VectorValue V>
V ClampMagnitude(V v, float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}
template <VectorValue V>
bool ApproximatelyEqual(V a, V b) {
    return SqrMagnitude(a - b) < kEqualSqrDistance;
}

}  // namespace quarnel::platform
