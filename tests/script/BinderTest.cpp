/*
 * Checks how C++ classes, functions, enumerations and errors appear to Lua once they are bound.
 * SetUp installs a registrar that adds a small Test namespace to the regular surface, and does so
 * before host->Initialize(), so the Test names are there when the tests begin. The tests then use
 * the bound members from script through Run and Eval and compare the text that comes back. Engine
 * objects get their own test, because a script may still hold one after the scene has destroyed
 * it.
 */
#include "ScriptFixture.h"

#include "binder/ClassBuilder.h"
#include "binder/Convert.h"
#include "binding/Surface.h"
#include "framework/Facade.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "script/LuaState.h"

namespace quarnel::test {
namespace {

// A small value class with a base, to exercise the binder itself.
struct Shape {
    virtual ~Shape() = default;
    std::string label = "shape";
    int Sides() const { return sides; }
    int sides = 0;
};
// The default constructor delegates with size 1, so New() gives an area of 1. sides belongs to the
// base and so is set in the body, not in the initialiser list.
struct Square : Shape {
    explicit Square(double s) : size(s) { sides = 4; }
    Square() : Square(1) {}
    double size;
    double Area() const { return size * size; }
};
// The gap between 1 and 5 leaves 3 as a number that is no member, which the conversion test needs.
enum class EColour { Red = 0, Green = 1, Blue = 5 };

void RegisterTestSurface(binding::Binder& binder) {
    using namespace binding;
    // No New is declared for Shape, so scripts see Test.Shape.New as nil.
    Define<Shape>(binder, ClassKind::Class, "Test", "Shape")
        .Field("label", &Shape::label)
        .ReadOnly("sides", &Shape::Sides)
        .Method("Describe", [](Shape& s) { return s.label + ":" + std::to_string(s.sides); });
    // Base names the parent by its script name, through which Square gets label, sides and
    // Describe. The three Pick forms share one name and differ in the number and type of their
    // arguments. Apply returns -1 for an empty function, and FailOddly throws an int, which no
    // handler for std::exception would catch.
    Define<Square>(binder, ClassKind::Class, "Test", "Square")
        .Base<Shape>("Test.Shape")
        .New<>()
        .New<double>()
        .Method("Area", &Square::Area)
        .Function("Pick", [](double n) { return std::string("number:") + std::to_string(static_cast<int>(n)); })
        .Function("Pick", [](std::string s) { return "string:" + s; })
        .Function("Pick", [](double a, std::string b) { return "pair:" + std::to_string(static_cast<int>(a)) + b; })
        .Function("Apply", [](std::function<double(double)> f, double x) { return f ? f(x) : -1.0; })
        .Function("Fail", [] { throw platform::IoError("disk gone"); })
        .Function("FailOddly", [] { throw 42; })
        .Function("Bytes", [](Bytes b) { return Bytes(b.rbegin(), b.rend()); })
        .Constant("MAX", 9.0);
    // The numbers are written out again here and must be kept equal to those of EColour.
    DefineEnum(binder, "Test", "EColour", {{"Red", 0}, {"Green", 1}, {"Blue", 5}});
}

class BinderTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // The lambda registers the regular surface too, since the tests use Quarnel, System and
        // GameObject names beside the Test ones.
        LuaManager::SetSurfaceRegistrar([](binding::Binder& binder) {
            binding::RegisterSurface(binder);
            RegisterTestSurface(binder);
        });
        host->Initialize();
    }
};

TEST_F(BinderTest, ConstructorsOverloadsAndInheritedMembers) {
    EXPECT_EQ(Eval("Test.Square.New():Area()"), "1");
    EXPECT_EQ(Eval("Test.Square.New(3):Area()"), "9");
    // Describe comes from Shape but sees the value Square set: "shape" + ":" + 4.
    EXPECT_EQ(Eval("Test.Square.New(2):Describe()"), "shape:4");
    EXPECT_EQ(Eval("Test.Square.New(2).sides"), "4");
    EXPECT_EQ(Eval("Test.Square.Pick(7)"), "number:7");
    EXPECT_EQ(Eval("Test.Square.Pick('a')"), "string:a");
    EXPECT_EQ(Eval("Test.Square.Pick(1, 'b')"), "pair:1b");
    // A table fits none of the three forms. Eval hands back the error text instead of throwing, so
    // the message can be searched.
    EXPECT_NE(Eval("Test.Square.Pick({})").find("no form"), std::string::npos);
    EXPECT_EQ(Eval("Test.Square.MAX"), "9");
    EXPECT_EQ(Eval("Test.Shape.New"), "nil");
}

// A host callback made from a script function, called by the host outside any
// script call: a result of the wrong type is an error and leaves the stack as it was.
TEST_F(BinderTest, AScriptCallbackWithAWrongResultLeavesTheStackBalanced) {
    lua_State* L = host->state()->L();
    Run("function Wrong() return 'text' end");
    lua_getglobal(L, "Wrong");
    // The callback has to keep its own hold on the function, because the stack slot it was made
    // from is popped before the call.
    auto callback = binding::Traits<std::function<double()>>::Check(L, -1);
    lua_pop(L, 1);
    // Measured after the pop, so the comparison covers the failing call alone.
    const int top = lua_gettop(L);
    EXPECT_THROW(callback(), platform::Error);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(BinderTest, PropertiesReadOnlyAndReadWrite) {
    Run("sq = Test.Square.New(2); sq.label = 'box'");
    EXPECT_EQ(Eval("sq:Describe()"), "box:4");
    // pcall returns false and then the message, and select(2, ...) keeps the message. The lines
    // here tell apart a read-only property, an unknown one and a value of the wrong type.
    EXPECT_NE(Eval("select(2, pcall(function() sq.sides = 3 end))").find("read-only"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(function() sq.nothing = 3 end))").find("no such property"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(function() sq.label = {} end))").find("bad argument"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(function() Quarnel.Util.DataPath = 'x' end))").find("read-only"), std::string::npos);
}

TEST_F(BinderTest, EnumerationsCallbacksBytesAndErrors) {
    EXPECT_EQ(Eval("Test.EColour.IntToEnum(5) == Test.EColour.Blue"), "true");
    // The message for a number outside the enumeration lists the members with their values.
    EXPECT_NE(Eval("select(2, pcall(Test.EColour.IntToEnum, 3))").find("Blue=5"), std::string::npos);
    EXPECT_EQ(Eval("Test.Square.Apply(function(x) return x * 10 end, 4)"), "40");
    // The explicit length 4 is needed because a string built from the literal alone would end at
    // the zero byte. It shows that bytes after a zero survive both directions.
    EXPECT_EQ(Eval("Test.Square.Bytes('ab\\0c')"), std::string("c\0ba", 4));
    EXPECT_NE(Eval("select(2, pcall(Test.Square.Fail))").find("disk gone"), std::string::npos);
    // Whatever a host function throws ends as a script error, never past the state.
    EXPECT_NE(Eval("select(2, pcall(Test.Square.FailOddly))").find("FailOddly: unknown error"), std::string::npos);
    // The error starts in script, passes through the host function that called back, and reaches
    // the outer pcall with its text intact.
    EXPECT_NE(Eval("select(2, pcall(Test.Square.Apply, function() error('inner') end, 1))").find("inner"),
              std::string::npos);
    // Wrapping a function in this delegate type gives back the very same function.
    EXPECT_EQ(Eval("System.Action_NotiData(print) == print"), "true");
}

TEST_F(BinderTest, EngineObjectsAreWeakAndCompareByIdentity) {
    // Registering the host as a manager is what lets GetComponent find it on the GameManager
    // object.
    Facade::AddManager("LuaManager", host);
    Run("host = GameObject.Find('GameManager'):GetComponent('LuaManager')");
    // Two separate lookups must compare equal, so equality follows the host object and not the
    // script value that wraps it.
    EXPECT_EQ(Eval("host == GameObject.Find('GameManager'):GetComponent('LuaManager')"), "true");
    EXPECT_EQ(Eval("host.gameObject.name"), "GameManager");
    EXPECT_EQ(Eval("host"), "GameManager (Quarnel.LuaManager)");
    EXPECT_EQ(Eval("Quarnel.LuaManager.New"), "nil");
    platform::GameObject& doomed = engine->scene().CreateObject("Doomed");
    Run("doomed = GameObject.Find('Doomed'); other = GameObject.Find('Doomed')");
    EXPECT_EQ(Eval("IsNull(doomed)"), "false");
    // The script variables do not keep the object alive. After this the C++ reference is dangling,
    // so the checks go through the script side.
    engine->scene().DestroyImmediate(doomed);
    EXPECT_EQ(Eval("IsNull(doomed)"), "true");
    EXPECT_EQ(Eval("tostring(doomed)"), "null");
    EXPECT_NE(Eval("select(2, pcall(function() return doomed.name end))").find("destroyed"), std::string::npos);
    // A fresh search gives a plain nil, whereas the handle kept from before is a value that IsNull
    // reports as null.
    EXPECT_EQ(Eval("GameObject.Find('Doomed')"), "nil");
}

TEST_F(BinderTest, StaticHelpersNeedNoInstance) {
    EXPECT_EQ(Eval("Quarnel.LuaHelper.GetVersion()"), "2.4_Release");
    EXPECT_EQ(Eval("Quarnel.LuaHelper.IsAndroidPlatform"), "true");
    EXPECT_EQ(Eval("Quarnel.AppConst.GameFrameRate"), "30");
    EXPECT_EQ(Eval("Quarnel.AppConst.New().AppName"), "Quarnel");
    // GetType returns the class table itself, and for an unknown name nil, not an error.
    EXPECT_EQ(Eval("Quarnel.LuaHelper.GetType('Quarnel.Util') == Quarnel.Util"), "true");
    EXPECT_EQ(Eval("Quarnel.LuaHelper.GetType('No.Such')"), "nil");
}

TEST_F(BinderTest, ScriptHoldsHostThroughFacade) {
    Facade::AddManager("LuaManager", host);
    WriteScript("Logic/Game.lua", "Game = {}\nfunction Game.Twice(x) return x * 2 end");
    // The script calls the host, which calls back into the same script state. CallFunction and
    // CallMethod return their results as a table, so the value is at r[1], while GetFunction
    // returns something the script can call directly.
    Run("local h = GameObject.Find('GameManager'):GetComponent('LuaManager')\n"
        "h:DoFile('Logic/Game')\n"
        "local r = h:CallFunction('Game.Twice', 21); assert(r[1] == 42)\n"
        "local f = h:GetFunction('Game.Twice'); assert(f(2) == 4)\n"
        "local m = Quarnel.Util.CallMethod('Game', 'Twice', 5); assert(m[1] == 10)");
}

}  // namespace
}  // namespace quarnel::test
