#pragma once

#include "platform/core/Math.h"

namespace quarnel::platform {

// Vector and colour arithmetic with the engine's conventions: lengths below
// kNormalizeEpsilon normalise to zero, interpolation clamps t to 0..1 (the
// Unclamped forms do not), angles are in degrees, and two vectors are equal
// when their difference is shorter than about 1e-5.
inline constexpr float kNormalizeEpsilon = 1e-5f;

Vector2 operator-(Vector2 v);
Vector2 operator*(float s, Vector2 v);
Vector2 operator/(Vector2 v, float s);
Vector2 Scale(Vector2 a, Vector2 b);
float Dot(Vector2 a, Vector2 b);
float SqrMagnitude(Vector2 v);
float Magnitude(Vector2 v);
Vector2 Normalized(Vector2 v);
float Distance(Vector2 a, Vector2 b);
Vector2 Lerp(Vector2 a, Vector2 b, float t);
Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
float Angle(Vector2 from, Vector2 to);
Vector2 ClampMagnitude(Vector2 v, float maxLength);
Vector2 Min(Vector2 a, Vector2 b);
Vector2 Max(Vector2 a, Vector2 b);
bool ApproximatelyEqual(Vector2 a, Vector2 b);

Vector3 operator-(Vector3 v);
Vector3 operator*(float s, Vector3 v);
Vector3 operator/(Vector3 v, float s);
Vector3 Scale(Vector3 a, Vector3 b);
float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);
float SqrMagnitude(Vector3 v);
float Magnitude(Vector3 v);
Vector3 Normalized(Vector3 v);
float Distance(Vector3 a, Vector3 b);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
float Angle(Vector3 from, Vector3 to);
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 Reflect(Vector3 direction, Vector3 normal);
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector3 Min(Vector3 a, Vector3 b);
Vector3 Max(Vector3 a, Vector3 b);
bool ApproximatelyEqual(Vector3 a, Vector3 b);

Vector4 operator+(Vector4 a, Vector4 b);
Vector4 operator-(Vector4 a, Vector4 b);
Vector4 operator-(Vector4 v);
Vector4 operator*(Vector4 v, float s);
Vector4 operator*(float s, Vector4 v);
Vector4 operator/(Vector4 v, float s);
float Dot(Vector4 a, Vector4 b);
float SqrMagnitude(Vector4 v);
float Magnitude(Vector4 v);
Vector4 Normalized(Vector4 v);
float Distance(Vector4 a, Vector4 b);
Vector4 Lerp(Vector4 a, Vector4 b, float t);
bool ApproximatelyEqual(Vector4 a, Vector4 b);

Color operator+(Color a, Color b);
Color operator-(Color a, Color b);
Color operator*(Color a, Color b);
Color operator*(Color c, float s);
Color operator*(float s, Color c);
Color operator/(Color c, float s);
Color Lerp(Color a, Color b, float t);
Color LerpUnclamped(Color a, Color b, float t);
bool ApproximatelyEqual(Color a, Color b);

float Clamp01(float t);

}  // namespace quarnel::platform
