/*
 * Component-wise arithmetic for vectors and colours, plus the geometric functions built on it. Dot
 * underlies the angle, projection and reflection functions, and both Angle overloads share
 * AngleFromDot. Colours have their own operators and interpolation but borrow the Vector4
 * comparison.
 */
#include "platform/core/VectorMath.h"

namespace quarnel::platform {
namespace {

constexpr float kRadiansToDegrees = 57.29577951308232f;
// Below this product of lengths an angle is taken as zero.
constexpr float kAngleEpsilon = 1e-15f;

// Takes the product of the two squared lengths, so one square root serves both vectors. For (1,0)
// and (1,1) the dot is 1 and the product 2, giving acos(0.7071), or 45 degrees.
float AngleFromDot(float dot, float sqrLengths) {
    const float denominator = std::sqrt(sqrLengths);
    if (denominator < kAngleEpsilon) return 0;
    // Rounding can push the ratio slightly beyond 1 for parallel vectors, and acos would then
    // return NaN.
    return std::acos(std::clamp(dot / denominator, -1.0f, 1.0f)) * kRadiansToDegrees;
}

}  // namespace

Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
Vector2 operator*(float s, Vector2 v) { return v * s; }
Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
// The angle is unsigned, 0 to 180, so swapping the arguments does not change it.
float Angle(Vector2 from, Vector2 to) { return AngleFromDot(Dot(from, to), SqrMagnitude(from) * SqrMagnitude(to)); }

Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
Vector3 operator*(float s, Vector3 v) { return v * s; }
Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y is (0,0,1), and swapping the operands negates it.
Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float Angle(Vector3 from, Vector3 to) { return AngleFromDot(Dot(from, to), SqrMagnitude(from) * SqrMagnitude(to)); }
Vector3 Project(Vector3 v, Vector3 onNormal) {
    const float sqrLength = SqrMagnitude(onNormal);
    // Here the limit applies to a squared length, so normals shorter than about 3e-8 give the zero
    // vector instead of a division by nearly zero.
    if (sqrLength < kAngleEpsilon) return {};
    // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) onto
    // (2,0,0) scales by 6/4 and gives (3,0,0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}
// The normal must have length 1 for a true mirror image, as nothing normalises it here: (1,-1,0)
// against (0,1,0) gives (1,1,0).
Vector3 Reflect(Vector3 direction, Vector3 normal) { return direction - normal * (2 * Dot(direction, normal)); }

Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 operator-(Vector4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
Vector4 operator*(Vector4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
Vector4 operator*(float s, Vector4 v) { return v * s; }
Vector4 operator/(Vector4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Channels are not clamped in any of these operators, so 0.8 + 0.7 stays 1.5.
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
Color operator*(float s, Color c) { return c * s; }
Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
bool ApproximatelyEqual(Color a, Color b) {
    // Going through Vector4 selects the vector template, since Color does not satisfy VectorValue;
    // alpha therefore counts as much as the other channels.
    return ApproximatelyEqual(Vector4{a.r, a.g, a.b, a.a}, Vector4{b.r, b.g, b.b, b.a});
}

}  // namespace quarnel::platform
