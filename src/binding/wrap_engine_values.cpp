/*
 * Gives scripts the small math types: vectors, quaternion, color and rect cross the Lua boundary
 * as tables of numbers, while a bounds box stays a host object behind a shared pointer. Most
 * members are lambdas that take converted values and return a new one, so they leave the script's
 * table alone. Set and SetNormalize differ: they take the Lua state and write their result back
 * into the receiver at stack slot 1. The three vector types draw their shared members from
 * templates, so a change there reaches more than one type.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/core/Bounds.h"
#include "platform/core/Quaternion.h"
#include "platform/core/VectorMath.h"

#include <cstdio>

namespace quarnel::binding {

using platform::Color;
using platform::Quaternion;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {

// Casts every argument to double, so the format may hold only floating-point conversions such as
// %.2f; %d or %s would be undefined behaviour. snprintf stops at 159 characters plus the
// terminator, so longer text is cut and never overruns the buffer.
template <class... A>
std::string Format(const char* format, A... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<double>(values)...);
    return text;
}

// Leaves the stack height unchanged, because lua_setfield pops the number just pushed. The table
// index must be absolute: after the push, -1 would name the number and not the table. The write
// can run a __newindex metamethod if the table has one and lacks the field.
void SetNumber(lua_State* L, int table, const char* field, float value) {
    lua_pushnumber(L, value);
    lua_setfield(L, table, field);
}

// Writes a vector into the table a script called a method on (`v:Set(...)`).
void Store(lua_State* L, Vector2 v) {
    // Slot 1 holds the receiver only while nothing below it has been inserted or removed:
    // `v:Set(3, 4)` arrives with v in slot 1 and the numbers in slots 2 and 3.
    SetNumber(L, 1, "x", v.x);
    SetNumber(L, 1, "y", v.y);
}
void Store(lua_State* L, Vector3 v) {
    SetNumber(L, 1, "x", v.x);
    SetNumber(L, 1, "y", v.y);
    SetNumber(L, 1, "z", v.z);
}
void Store(lua_State* L, Vector4 v) {
    SetNumber(L, 1, "x", v.x);
    SetNumber(L, 1, "y", v.y);
    SetNumber(L, 1, "z", v.z);
    SetNumber(L, 1, "w", v.w);
}

// One overload per vector type lets the shared __tostring call Text without knowing the size.
// Vector2{1, 0.5} becomes "(1.00, 0.50)".
std::string Text(Vector2 v) { return Format("(%.2f, %.2f)", v.x, v.y); }
std::string Text(Vector3 v) { return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); }
std::string Text(Vector4 v) { return Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); }

// What every vector type offers: lengths, interpolation and arithmetic.
// Normalize returns a new vector; SetNormalize changes the one it is called on.
template <class V>
void AddVectorMembers(ClassBuilder<V>& builder) {
    // A new type V needs matching Store and Text overloads, the platform functions named here and
    // the arithmetic operators before this template compiles for it. __mul is added in both
    // operand orders, so `v * 2` and `2 * v` both find a match. __eq is approximate, but Lua
    // compares table keys by identity, so two equal vectors are still different keys.
    builder.TableValue()
        .StaticReadOnly("zero", [] { return V{}; })
        .Function("Dot", [](V a, V b) { return platform::Dot(a, b); })
        .Function("Distance", [](V a, V b) { return platform::Distance(a, b); })
        .Function("Lerp", [](V a, V b, float t) { return platform::Lerp(a, b, t); })
        .Function("Magnitude", [](V v) { return platform::Magnitude(v); })
        .Function("SqrMagnitude", [](V v) { return platform::SqrMagnitude(v); })
        .Function("Normalize", [](V v) { return platform::Normalized(v); })
        .Function("SetNormalize", [](lua_State* L, V v) {
            // Overwrites the receiver's fields, then drops any further arguments so that the
            // receiver is alone on the stack. The returned reference names that same table, not a
            // copy: calling it on (3, 4) leaves (0.6, 0.8) in the table and hands the table back
            // for chaining.
            Store(L, platform::Normalized(v));
            lua_settop(L, 1);
            return LuaRef::FromStack(L, 1);
        })
        .Function("Clone", [](V v) { return v; })
        .ValueReadOnly("magnitude", [](V v) { return platform::Magnitude(v); })
        .ValueReadOnly("sqrMagnitude", [](V v) { return platform::SqrMagnitude(v); })
        .ValueReadOnly("normalized", [](V v) { return platform::Normalized(v); })
        .Operator("__add", [](V a, V b) { return a + b; })
        .Operator("__sub", [](V a, V b) { return a - b; })
        .Operator("__mul", [](V v, float s) { return v * s; })
        .Operator("__mul", [](float s, V v) { return v * s; })
        .Operator("__div", [](V v, float s) { return v / s; })
        // Lua hands the operand twice to a unary metamethod.
        .Operator("__unm", [](V v, VarArgs) { return -v; })
        .Operator("__eq", [](V a, V b) { return platform::ApproximatelyEqual(a, b); })
        .Operator("__tostring", [](V v) { return Text(v); });
}

// Second shared set, applied to Vector2 and Vector3 but not Vector4. It does not call TableValue
// itself and relies on AddVectorMembers having been given the same builder.
template <class V>
void AddDirectionMembers(ClassBuilder<V>& builder) {
    builder.Function("LerpUnclamped", [](V a, V b, float t) { return platform::LerpUnclamped(a, b, t); })
        .Function("MoveTowards", [](V a, V b, float maxDelta) { return platform::MoveTowards(a, b, maxDelta); })
        .Function("Angle", [](V a, V b) { return platform::Angle(a, b); })
        .Function("Scale", [](V a, V b) { return platform::Scale(a, b); })
        .Function("ClampMagnitude", [](V v, float maxLength) { return platform::ClampMagnitude(v, maxLength); })
        .Function("Min", [](V a, V b) { return platform::Min(a, b); })
        .Function("Max", [](V a, V b) { return platform::Max(a, b); });
}

// Vector2 alone among the vectors also multiplies vector by vector, through platform::Scale.
// Together with the two scalar forms from AddVectorMembers that makes three __mul overloads, told
// apart by their operand types.
void RegisterVector2(Binder& binder) {
    auto vector = Define<Vector2>(binder, ClassKind::Class, "", "Vector2");
    // Omitted components become 0, so passing just 3 gives (3, 0). Set leaves its vector parameter
    // unnamed because that is a converted copy; changing it would not reach the script's table, so
    // the new values go through Store.
    vector.NewWith([](std::optional<float> x, std::optional<float> y) { return Vector2{x.value_or(0), y.value_or(0)}; })
        .StaticReadOnly("one", [] { return Vector2{1, 1}; })
        .StaticReadOnly("up", [] { return Vector2{0, 1}; })
        .StaticReadOnly("down", [] { return Vector2{0, -1}; })
        .StaticReadOnly("left", [] { return Vector2{-1, 0}; })
        .StaticReadOnly("right", [] { return Vector2{1, 0}; })
        .Function("Set", [](lua_State* L, Vector2, float x, float y) { Store(L, Vector2{x, y}); })
        .Operator("__mul", [](Vector2 a, Vector2 b) { return platform::Scale(a, b); });
    AddVectorMembers(vector);
    AddDirectionMembers(vector);
}

// The axis constants fix the convention scripts rely on: right is +x, up is +y and forward is +z.
// No __mul for two vectors is added here, so scripts must choose Scale, Dot or Cross by name.
void RegisterVector3(Binder& binder) {
    auto vector = Define<Vector3>(binder, ClassKind::Class, "", "Vector3");
    vector
        .NewWith([](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
            return Vector3{x.value_or(0), y.value_or(0), z.value_or(0)};
        })
        .StaticReadOnly("one", [] { return Vector3{1, 1, 1}; })
        .StaticReadOnly("up", [] { return Vector3{0, 1, 0}; })
        .StaticReadOnly("down", [] { return Vector3{0, -1, 0}; })
        .StaticReadOnly("left", [] { return Vector3{-1, 0, 0}; })
        .StaticReadOnly("right", [] { return Vector3{1, 0, 0}; })
        .StaticReadOnly("forward", [] { return Vector3{0, 0, 1}; })
        .StaticReadOnly("back", [] { return Vector3{0, 0, -1}; })
        .Function("Set", [](lua_State* L, Vector3, float x, float y, float z) { Store(L, Vector3{x, y, z}); })
        .Function("Cross", [](Vector3 a, Vector3 b) { return platform::Cross(a, b); })
        .Function("Project", [](Vector3 v, Vector3 onNormal) { return platform::Project(v, onNormal); })
        .Function("Reflect", [](Vector3 direction, Vector3 normal) { return platform::Reflect(direction, normal); });
    AddVectorMembers(vector);
    AddDirectionMembers(vector);
}

// Takes only the common vector set, so members such as Angle, MoveTowards, Min and Max are not
// offered on Vector4.
void RegisterVector4(Binder& binder) {
    auto vector = Define<Vector4>(binder, ClassKind::Class, "", "Vector4");
    vector
        .NewWith([](std::optional<float> x, std::optional<float> y, std::optional<float> z, std::optional<float> w) {
            return Vector4{x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(0)};
        })
        .StaticReadOnly("one", [] { return Vector4{1, 1, 1, 1}; })
        .Function("Set", [](lua_State* L, Vector4, float x, float y, float z, float w) { Store(L, Vector4{x, y, z, w}); });
    AddVectorMembers(vector);
}

// __mul has two forms, quaternion by quaternion to combine rotations and quaternion by vector to
// rotate the vector; the quaternion must stand on the left. __eq expects unit quaternions, whose
// dot product is the cosine of half the angle between them, so 0.999999 accepts rotations about
// 0.16 degrees apart. Sign counts: q and -q give -1 and compare unequal.
void RegisterQuaternion(Binder& binder) {
    Define<Quaternion>(binder, ClassKind::Class, "", "Quaternion")
        .TableValue()
        .NewWith([](std::optional<float> x, std::optional<float> y, std::optional<float> z, std::optional<float> w) {
            // w defaults to 1, not 0, so a call without arguments gives (0, 0, 0, 1), the identity
            // rotation. All zeros would have no length and describe no rotation.
            return Quaternion{x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(1)};
        })
        .StaticReadOnly("identity", [] { return Quaternion{}; })
        .Function("Euler", [](float x, float y, float z) { return Quaternion::Euler({x, y, z}); })
        .Function("Euler", [](Vector3 degrees) { return Quaternion::Euler(degrees); })
        .Function("AngleAxis", [](float degrees, Vector3 axis) { return Quaternion::AngleAxis(degrees, axis); })
        .Function("LookRotation", [](Vector3 forward, std::optional<Vector3> up) {
            // Without an up vector the +y axis is used, the same value as Vector3's "up".
            return Quaternion::LookRotation(forward, up.value_or(Vector3{0, 1, 0}));
        })
        .Function("Slerp", [](Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); })
        .Function("Angle", [](Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); })
        .Function("Dot", [](Quaternion a, Quaternion b) { return Quaternion::Dot(a, b); })
        .Function("Inverse", [](Quaternion q) { return Quaternion::Inverse(q); })
        .ValueReadOnly("eulerAngles", [](Quaternion q) { return q.eulerAngles(); })
        .ValueReadOnly("normalized", [](Quaternion q) { return q.normalized(); })
        .Operator("__mul", [](Quaternion a, Quaternion b) { return a * b; })
        .Operator("__mul", [](Quaternion q, Vector3 v) { return q * v; })
        .Operator("__eq", [](Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 0.999999f; })
        .Operator("__tostring", [](Quaternion q) { return Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

// "yellow" is not (1, 1, 0): its green is 235/255 and its blue 4/255. "gray" and "grey" are two
// spellings of one value and must be changed together.
void RegisterColor(Binder& binder) {
    Define<Color>(binder, ClassKind::Class, "", "Color")
        .TableValue()
        .NewWith([](std::optional<float> r, std::optional<float> g, std::optional<float> b, std::optional<float> a) {
            // Alpha defaults to 1 while the color channels default to 0, so (1, 0, 0) is an opaque
            // red and no arguments give opaque black. Full transparency has to be asked for, or
            // taken from "clear".
            return Color{r.value_or(0), g.value_or(0), b.value_or(0), a.value_or(1)};
        })
        .StaticReadOnly("white", [] { return Color{1, 1, 1, 1}; })
        .StaticReadOnly("black", [] { return Color{0, 0, 0, 1}; })
        .StaticReadOnly("red", [] { return Color{1, 0, 0, 1}; })
        .StaticReadOnly("green", [] { return Color{0, 1, 0, 1}; })
        .StaticReadOnly("blue", [] { return Color{0, 0, 1, 1}; })
        .StaticReadOnly("yellow", [] { return Color{1, 0.92156863f, 0.015686275f, 1}; })
        .StaticReadOnly("cyan", [] { return Color{0, 1, 1, 1}; })
        .StaticReadOnly("magenta", [] { return Color{1, 0, 1, 1}; })
        .StaticReadOnly("gray", [] { return Color{0.5f, 0.5f, 0.5f, 1}; })
        .StaticReadOnly("grey", [] { return Color{0.5f, 0.5f, 0.5f, 1}; })
        .StaticReadOnly("clear", [] { return Color{0, 0, 0, 0}; })
        .Function("Lerp", [](Color a, Color b, float t) { return platform::Lerp(a, b, t); })
        .Function("LerpUnclamped", [](Color a, Color b, float t) { return platform::LerpUnclamped(a, b, t); })
        .Operator("__add", [](Color a, Color b) { return a + b; })
        .Operator("__sub", [](Color a, Color b) { return a - b; })
        .Operator("__mul", [](Color a, Color b) { return a * b; })
        .Operator("__mul", [](Color c, float s) { return c * s; })
        .Operator("__mul", [](float s, Color c) { return c * s; })
        .Operator("__div", [](Color c, float s) { return c / s; })
        .Operator("__eq", [](Color a, Color b) { return platform::ApproximatelyEqual(a, b); })
        .Operator("__tostring", [](Color c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });
}

// The edges, position, size and center are worked out on each read and have no setter. Changing
// the vector returned by "position" therefore does not move the rect. For x 10, y 20, width 100
// and height 50 the center is (60, 45). Unlike the vectors and colors, __eq uses the type's own ==
// and not ApproximatelyEqual.
void RegisterRect(Binder& binder) {
    Define<Rect>(binder, ClassKind::Class, "", "Rect")
        .TableValue()
        .NewWith([](std::optional<float> x, std::optional<float> y, std::optional<float> width, std::optional<float> height) {
            return Rect{x.value_or(0), y.value_or(0), width.value_or(0), height.value_or(0)};
        })
        .StaticReadOnly("zero", [] { return Rect{}; })
        .Function("Contains", [](Rect r, Vector2 point) { return r.Contains(point); })
        .Function("Overlaps", [](Rect a, Rect b) {
            // The comparisons are strict, so rects that only share an edge do not overlap: if a
            // ends at x 10 and b starts at x 10, the test 10 < 10 fails.
            return b.xMax() > a.x && b.x < a.xMax() && b.yMax() > a.y && b.y < a.yMax();
        })
        .ValueReadOnly("xMin", [](Rect r) { return r.x; })
        .ValueReadOnly("yMin", [](Rect r) { return r.y; })
        .ValueReadOnly("xMax", [](Rect r) { return r.xMax(); })
        .ValueReadOnly("yMax", [](Rect r) { return r.yMax(); })
        .ValueReadOnly("position", [](Rect r) { return Vector2{r.x, r.y}; })
        .ValueReadOnly("size", [](Rect r) { return Vector2{r.width, r.height}; })
        .ValueReadOnly("center", [](Rect r) { return Vector2{r.x + r.width / 2, r.y + r.height / 2}; })
        .Operator("__eq", [](Rect a, Rect b) { return a == b; })
        .Operator("__tostring", [](Rect r) {
            return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
        });
}

// A box has two vectors, so it is a host value rather than a table of numbers.
void RegisterBounds(Binder& binder) {
    using platform::Bounds;
    // Two script variables can name the same box, so a new center or an Encapsulate call made
    // through one shows through the other. The center and extents getters return copies: changing
    // the x of the returned vector leaves the box as it was, and a script has to assign a whole
    // vector. Both constructor arguments are required, unlike those of the table types.
    Define<Bounds>(binder, ClassKind::Class, "", "Bounds")
        .NewWith([](Vector3 center, Vector3 size) { return std::make_shared<Bounds>(Bounds::FromCenterAndSize(center, size)); })
        .Property("center", [](Bounds& b) { return b.center; }, [](Bounds& b, Vector3 c) { b.center = c; })
        .Property("extents", [](Bounds& b) { return b.extents; }, [](Bounds& b, Vector3 e) { b.extents = e; })
        .ReadOnly("size", &Bounds::size)
        .ReadOnly("min", &Bounds::min)
        .ReadOnly("max", &Bounds::max)
        .Method("Contains", &Bounds::Contains)
        .Method("Intersects", [](Bounds& b, std::shared_ptr<Bounds> other) { return b.Intersects(Required(other, "bounds")); })
        .Method("Encapsulate", &Bounds::Encapsulate);
}

}  // namespace

// Entry point that registers all the value types above.
void RegisterEngineValueSurface(Binder& binder) {
    // Must be a named local: it lives until the function returns and so covers every call below.
    // An unnamed temporary would be gone before the first registration.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterVector2(binder);
    RegisterVector3(binder);
    RegisterVector4(binder);
    RegisterQuaternion(binder);
    RegisterColor(binder);
    RegisterRect(binder);
    RegisterBounds(binder);
}

}  // namespace quarnel::binding
