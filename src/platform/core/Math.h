/*
 * Plain value types for vectors, colours, rectangles and 2D affine maps, passed by value and
 * compared member by member with exact float equality. Affine2D works on Vector2 points, and its
 * maps are chained with operator*.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace quarnel::platform {

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vector3, Vector3) = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vector4, Vector4) = default;
};

// Linear colour with float channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(Color, Color) = default;
};

// 8-bit colour.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Color32, Color32) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // The low edges are inside and the high edges outside: with x 0 and width 10, 0 is in and 10
    // is not, so rectangles laid side by side share no point. A zero or negative size contains
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(Rect, Rect) = default;
};


// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty. UI objects are
// placed with these (translation, rotation about z, scale).
struct Affine2D {
    // The defaults form the identity map.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // `m * n` applies n first, then m.
    friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        // Translation({5, 0}) * Scale({2, 2}) takes (1, 1) to (2, 2) and then to (7, 2).
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    // A singular map (zero scale) inverts to the identity.
    Affine2D Inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is the inverted linear part applied to the negated translation. For a scale
        // of 2 with tx 6, ia is 0.5 and the new tx is -3, so 8 goes back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive angles turn +x towards +y: 90 degrees takes (1, 0) to about (0, 1).
    static Affine2D Rotation(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace quarnel::platform
