/*
 * Checks the value types of the script surface: vectors, quaternions, colours, rects and bounds. A
 * table of Lua expressions with their printed results covers the maths, and separate tests cover
 * which calls change a value in place, how values cross between host and script, and how the
 * reference describes them. The types are Lua tables whose operators come from a metatable, so
 * values pushed by the host have to carry the same metatable for script arithmetic to work.
 */
#include "script/ScriptFixture.h"

#include "binder/Convert.h"
#include "binding/SurfaceDescription.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using platform::GameObject;

class EngineValueSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
};

// Pairs a Lua expression with the text it must print. Several pairs pin down limits: Lerp with
// factor 2 stops at (10, 0, 0) while LerpUnclamped goes on to (20, 0, 0), and MoveTowards does not
// pass its target. Rects exclude their far edge, so x = 10 is outside a width of 10, and rects
// that merely touch do not overlap. Bounds differ: unit boxes centred at 0 and 1 meet at 0.5 and
// do intersect, while a centre at 1.1 leaves a gap.
struct ValueCase {
    const char* expression;
    // Compared as text, so the format counts: vectors print two decimals, colours three, and plain
    // numbers print as Lua writes them. Where rounding could disturb the digits, the expression
    // uses == and expects "true", since vector equality forgives tiny differences: 3 equals
    // 3.000001 but not 3.01.
    const char* expected;
};

// Expected values worked out by hand from the maths, not from the code.
const ValueCase kValueCases[] = {
    {"Vector3.New(1, 2, 3) + Vector3.New(4, 5, 6)", "(5.00, 7.00, 9.00)"},
    {"Vector3.New(1, 2, 3) - Vector3.one", "(0.00, 1.00, 2.00)"},
    {"Vector3.New(1, 2, 3) * 2", "(2.00, 4.00, 6.00)"},
    {"2 * Vector3.New(1, 2, 3)", "(2.00, 4.00, 6.00)"},
    {"Vector3.New(1, 2, 3) / 2", "(0.50, 1.00, 1.50)"},
    {"-Vector3.New(1, -2, 3)", "(-1.00, 2.00, -3.00)"},
    {"Vector3.New(3, 4, 0).magnitude", "5"},
    {"Vector3.New(3, 4, 0):SqrMagnitude()", "25"},
    {"Vector3.Distance(Vector3.zero, Vector3.New(0, 3, 4))", "5"},
    {"Vector3.Dot(Vector3.New(1, 2, 3), Vector3.New(4, -5, 6))", "12"},
    {"Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward", "true"},
    {"Vector3.Cross(Vector3.up, Vector3.right)", "(0.00, 0.00, -1.00)"},
    {"Vector3.Lerp(Vector3.zero, Vector3.New(10, 0, 0), 0.25)", "(2.50, 0.00, 0.00)"},
    {"Vector3.Lerp(Vector3.zero, Vector3.New(10, 0, 0), 2)", "(10.00, 0.00, 0.00)"},
    {"Vector3.LerpUnclamped(Vector3.zero, Vector3.New(10, 0, 0), 2)", "(20.00, 0.00, 0.00)"},
    {"Vector3.MoveTowards(Vector3.zero, Vector3.New(10, 0, 0), 3)", "(3.00, 0.00, 0.00)"},
    {"Vector3.MoveTowards(Vector3.zero, Vector3.New(10, 0, 0), 30)", "(10.00, 0.00, 0.00)"},
    {"string.format('%.3f', Vector3.Angle(Vector3.right, Vector3.up))", "90.000"},
    {"string.format('%.3f', Vector3.Angle(Vector3.right, Vector3.New(1, 1, 0)))", "45.000"},
    {"Vector3.Angle(Vector3.zero, Vector3.up)", "0"},
    {"Vector3.Normalize(Vector3.New(0, 0, 5)) == Vector3.forward", "true"},
    {"Vector3.New(0, 0, 0.000001).normalized", "(0.00, 0.00, 0.00)"},
    {"Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3.000001)", "true"},
    {"Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3.01)", "false"},
    {"Vector3.Scale(Vector3.New(1, 2, 3), Vector3.New(2, 3, 4))", "(2.00, 6.00, 12.00)"},
    {"Vector3.ClampMagnitude(Vector3.New(0, 6, 8), 5)", "(0.00, 3.00, 4.00)"},
    {"Vector3.Reflect(Vector3.New(1, -1, 0), Vector3.up)", "(1.00, 1.00, 0.00)"},
    {"Vector3.Dot({x = 1, y = 0, z = 0}, Vector3.right)", "1"},
    {"Vector2.New(3, 4):Magnitude()", "5"},
    {"Vector2.New(1, 2) * Vector2.New(3, 4)", "(3.00, 8.00)"},
    {"string.format('%.3f', Vector2.Angle(Vector2.right, Vector2.New(-1, 0)))", "180.000"},
    {"Vector4.New(1, 2, 3, 4) + Vector4.one", "(2.00, 3.00, 4.00, 5.00)"},
    {"Vector4.Dot(Vector4.New(1, 2, 3, 4), Vector4.New(4, 3, 2, 1))", "20"},
    // Euler angles apply about z, then x, then y.
    {"Quaternion.Euler(0, 90, 0) * Vector3.forward == Vector3.right", "true"},
    {"Quaternion.Euler(0, 0, 90) * Vector3.right == Vector3.up", "true"},
    {"Quaternion.Euler(90, 0, 0) * Vector3.up == Vector3.forward", "true"},
    {"Quaternion.Euler(90, 90, 0) * Vector3.forward == Vector3.down", "true"},
    {"Quaternion.identity * Vector3.New(1, 2, 3)", "(1.00, 2.00, 3.00)"},
    {"(Quaternion.Euler(0, 30, 0) * Quaternion.Euler(0, 60, 0)) == Quaternion.Euler(0, 90, 0)", "true"},
    {"Quaternion.Euler(10, 20, 30).eulerAngles", "(10.00, 20.00, 30.00)"},
    {"Quaternion.Euler(Vector3.New(-30, 0, 0)).eulerAngles", "(330.00, 0.00, 0.00)"},
    {"string.format('%.3f', Quaternion.Angle(Quaternion.identity, Quaternion.Euler(0, 90, 0)))", "90.000"},
    {"Quaternion.Slerp(Quaternion.identity, Quaternion.Euler(0, 90, 0), 0.5) == Quaternion.Euler(0, 45, 0)", "true"},
    {"Quaternion.Slerp(Quaternion.identity, Quaternion.Euler(0, 90, 0), 3) == Quaternion.Euler(0, 90, 0)", "true"},
    {"Quaternion.LookRotation(Vector3.right) == Quaternion.Euler(0, 90, 0)", "true"},
    {"Quaternion.Inverse(Quaternion.Euler(0, 90, 0)) * Vector3.right == Vector3.forward", "true"},
    {"Quaternion.AngleAxis(180, Vector3.up) * Vector3.forward == Vector3.back", "true"},
    {"Color.Lerp(Color.black, Color.white, 0.5)", "RGBA(0.500, 0.500, 0.500, 1.000)"},
    {"Color.red * 0.5", "RGBA(0.500, 0.000, 0.000, 0.500)"},
    {"Color.New(0.2, 0.4, 0.6) * Color.New(0.5, 0.5, 0.5, 0.5)", "RGBA(0.100, 0.200, 0.300, 0.500)"},
    {"Color.white - Color.New(0.25, 0.5, 0.75, 1) == Color.New(0.75, 0.5, 0.25, 0)", "true"},
    {"Rect.New(0, 0, 10, 20):Contains(Vector2.New(5, 5))", "true"},
    {"Rect.New(0, 0, 10, 20):Contains(Vector2.New(10, 5))", "false"},
    {"Rect.New(2, 4, 10, 20).center", "(7.00, 14.00)"},
    {"Rect.Overlaps(Rect.New(0, 0, 10, 10), Rect.New(9, 9, 5, 5))", "true"},
    {"Rect.Overlaps(Rect.New(0, 0, 10, 10), Rect.New(10, 0, 5, 5))", "false"},
    {"Rect.New(1, 2, 3, 4)", "(x:1.00, y:2.00, width:3.00, height:4.00)"},
    {"Bounds.New(Vector3.New(1, 1, 1), Vector3.New(2, 4, 6)).min", "(0.00, -1.00, -2.00)"},
    {"Bounds.New(Vector3.zero, Vector3.one * 2):Contains(Vector3.New(1, -1, 0.5))", "true"},
    {"Bounds.New(Vector3.zero, Vector3.one * 2):Contains(Vector3.New(1.5, 0, 0))", "false"},
    {"Bounds.New(Vector3.zero, Vector3.one):Intersects(Bounds.New(Vector3.New(1, 0, 0), Vector3.one))", "true"},
    {"Bounds.New(Vector3.zero, Vector3.one):Intersects(Bounds.New(Vector3.New(1.1, 0, 0), Vector3.one))", "false"},
    {"(function() local b = Bounds.New(Vector3.zero, Vector3.zero) b:Encapsulate(Vector3.New(2, -4, 0)) "
     "return tostring(b.center) .. ' ' .. tostring(b.size) end)()",
     "(1.00, -2.00, 0.00) (2.00, 4.00, 0.00)"},
};

// Some results traced: Euler(90, 90, 0) turns forward about x to down, which the turn about y
// leaves alone. An angle of -30 reads back as 330. Reflecting (1, -1, 0) on up gives -1 + 2 = 1
// for y. Clamping (0, 6, 8), length 10, to 5 halves it. Encapsulating (2, -4, 0) from a point at
// zero spans 0 to 2 and -4 to 0, so the centre is (1, -2, 0) and the size (2, 4, 0).
TEST_F(EngineValueSurfaceTest, VectorQuaternionColourAndRectMaths) {
    // EXPECT lets the remaining rows run after a mismatch, and the message names the expression
    // that failed.
    for (const ValueCase& c : kValueCases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(EngineValueSurfaceTest, ValuesAreFreshTablesChangedInPlaceOnlyByTheirSetters) {
    // Writing to zero must not reach the shared constant, so each read of Vector3.zero has to give
    // a new table. Normalize returns a changed copy and leaves n alone, whereas SetNormalize
    // changes n and returns it.
    Run(R"(
        local zero = Vector3.zero
        zero.x = 5
        v = Vector3.New(1, 2, 3)
        v:Set(4, 0, 0)
        n = Vector3.New(0, 3, 4)
        normal = n:Normalize()
        same = n:SetNormalize() == n
    )");
    EXPECT_EQ(Eval("Vector3.zero.x"), "0");
    EXPECT_EQ(Eval("v"), "(4.00, 0.00, 0.00)");
    // The length of (0, 3, 4) is 5, so the parts become 3 / 5 and 4 / 5.
    EXPECT_EQ(Eval("normal"), "(0.00, 0.60, 0.80)");
    // This is 0.8 rounded to a float and printed with Lua's 14 digits, so components are kept in
    // single precision. If same were false, the expression would yield "false" instead.
    EXPECT_EQ(Eval("same and n.z"), "0.80000001192093");
    EXPECT_EQ(Eval("Vector3.New()"), "(0.00, 0.00, 0.00)");
    // Without arguments a quaternion is the identity, with w = 1, and not all zeros like a vector.
    EXPECT_EQ(Eval("Quaternion.New()"), "(0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(Eval("Color.New(1, 0, 0).a"), "1");
    // Eval hands back the error text here. Vectors are Lua tables, hence "table" in the list of
    // arguments.
    EXPECT_THAT(Eval("Vector3.New(1, 2, 3) * 'x'"),
                ::testing::HasSubstr("Vector3.__mul: no form takes the arguments (table, string)"));
}

TEST_F(EngineValueSurfaceTest, HostPushedValuesCarryTheirTypesMetatable) {
    GameObject& object = engine->scene().CreateObject("Panel");
    // The script below uses sizeDelta and anchoredPosition, which belong to a rect transform.
    object.UseRectTransform();
    auto* image = object.AddComponent<platform::Image>();
    lua_State* L = host->state()->L();
    binding::Push(L, image);
    lua_setglobal(L, "image");
    // Each property read gives a value, so the result has to be assigned back to reach the host
    // object.
    Run(R"(
        local t = image.transform
        t.localPosition = t.localPosition + Vector3.New(1, 2, 3) * 2
        t.sizeDelta = t.sizeDelta / 2
        image.color = image.color * Color.New(1, 0.5, 0.5, 1)
    )");
    // Sharing the very same metatable is what lets the + and * in the script above accept values
    // that came from the host.
    EXPECT_EQ(Eval("getmetatable(image.transform.localPosition) == getmetatable(Vector3.zero)"), "true");
    EXPECT_EQ(Eval("getmetatable(image.transform.anchoredPosition) == getmetatable(Vector2.zero)"), "true");
    EXPECT_EQ(Eval("getmetatable(image.color) == getmetatable(Color.white)"), "true");
    // Half of the initial size of 100 by 100.
    EXPECT_EQ(Eval("image.transform.sizeDelta"), "(50.00, 50.00)");
    const platform::Vector3 position = object.transform().localPosition;
    // The object starts at the origin, so the result is just (1, 2, 3) * 2.
    EXPECT_EQ(position, (platform::Vector3{2, 4, 6}));
    EXPECT_EQ(image->color(), (platform::Color{1, 0.5f, 0.5f, 1}));
    // Plain tables still go to host calls as before.
    Run("image.transform.localPosition = {x = 7, y = 8, z = 9}");
    // A table without a metatable is accepted too, as long as it has the fields x, y and z.
    EXPECT_EQ(object.transform().localPosition, (platform::Vector3{7, 8, 9}));
}

TEST_F(EngineValueSurfaceTest, TheReferenceListsValueTypesWithTheirOperators) {
    const nlohmann::json surface = binding::DescribeSurface(host->state()->binder());
    const auto vector = std::find_if(surface["classes"].begin(), surface["classes"].end(),
                                     [](const nlohmann::json& c) { return c["name"] == "Vector3"; });
    // ASSERT rather than EXPECT, because the lines below dereference the iterator and must not run
    // on the end position.
    ASSERT_NE(vector, surface["classes"].end());
    EXPECT_EQ((*vector)["kind"], "class");
    EXPECT_TRUE((*vector)["new"].get<bool>());
    // JSON arrays compare in order, so this also requires the operators to be listed
    // alphabetically.
    EXPECT_EQ((*vector)["operators"],
              (nlohmann::json{"__add", "__div", "__eq", "__mul", "__sub", "__tostring", "__unm"}));
}

}  // namespace
}  // namespace quarnel::test
