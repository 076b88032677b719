/*
 * Registers a handful of made-up types on a binder over a fresh Lua state, then compares the text
 * and JSON generated from that registry with expected output. The fixture rebuilds the state, the
 * binder and the registrations for each test. From there DescribeClasses turns the registry into
 * class descriptions, which MarkdownPages and LuaAnnotations render, while DescribeSurface yields
 * the JSON straight from the binder. Because registration is split over two helpers, the last test
 * can swap them and expect identical output.
 */
#include "binder/ClassBuilder.h"
#include "binding/SurfaceDescription.h"
#include "binding/SurfaceLuaAnnotations.h"
#include "binding/SurfaceMarkdown.h"
#include "binding/SurfaceModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <tuple>

namespace quarnel::test {
namespace {

using namespace binding;

struct Shape {
    virtual ~Shape() = default;
    std::string label;
    int sides = 3;
};
struct Square : Shape {};
// Returned by Shape's Later but registered after it, so the expected result type Test.Late can be
// resolved only once the method has already been bound.
struct Late {};
struct Loose {};

// The scope object gives its subsystem name to what is registered while it lives. The chained
// calls mix optional, vector, tuple, callback and variadic parameters so that the expected pages
// can show how C++ types are spelled for scripts.
void RegisterShapes(Binder& binder) {
    Binder::SubsystemScope scope(binder, "Runtime utilities");
    Define<Shape>(binder, ClassKind::Class, "Test", "Shape")
        .New<>()
        .NewWith([](int sides, std::optional<std::string> label) {
            auto shape = std::make_shared<Shape>();
            shape->sides = sides;
            // An omitted label arrives as an empty optional and becomes "", which matches the
            // state of a Shape made by the plain New.
            shape->label = label.value_or("");
            return shape;
        })
        .Field("label", &Shape::label)
        .ReadOnly("sides", [](Shape& s) { return s.sides; })
        .Method("Grow", [](Shape& s, int by) { s.sides += by; })
        .Method("Grow", [](Shape&, std::vector<double>) {})
        .Method("Later", [](Shape&) { return std::make_shared<Late>(); })
        .Function("Split", [](std::string text) { return std::tuple<std::string, double>{text, 1.0}; })
        .Function("Each", [](std::function<bool(std::shared_ptr<Shape>, float)>) {})
        .Function("Log", [](std::string, VarArgs) {})
        .StaticReadOnly("Count", [] { return 2.5; })
        .Constant("MAX", 9.0)
        .Constant("TITLE", std::string("a|b"));
    // Unlike the BaseName call used for Loose, this names a class registered just above, so the
    // page can link to it.
    Define<Square>(binder, ClassKind::Class, "Test", "Square").Base<Shape>("Test.Shape");
    // The gap between 0 and 5 means that output numbered by position instead of by registered
    // value would fail.
    DefineEnum(binder, "Test", "EColour", {{"Red", 0}, {"Blue", 5}});
    {
        // The inner scope takes over until its block ends. Late, registered after the block, is
        // expected under "Runtime utilities" again, so the outer name has to come back.
        Binder::SubsystemScope inner(binder, "Boot and script host");
        DefineCallbackType(binder, "System", "Action_Shape");
    }
    // Registered after the class whose method returns it.
    Define<Late>(binder, ClassKind::StaticClass, "Test", "Late");
}

void RegisterLoose(Binder& binder) {
    // With an empty namespace the full name is plain "Loose", with no leading dot. No subsystem
    // scope is open here, which puts the class in the unassigned group, and its base is known by
    // name alone.
    Define<Loose>(binder, ClassKind::ComponentClass, "", "Loose").BaseName("Component").Note("A stand-in: it never moves.");
    // Lazy skips Define and goes in as a bare ClassInfo, since the test needs just a name and the
    // firstUse flag. The move hands ownership to the binder, so the local pointer is empty
    // afterwards.
    auto lazy = std::make_unique<ClassInfo>();
    lazy->name = "Lazy";
    lazy->firstUse = true;
    binder.Add(std::move(lazy));
}

class SurfaceReferenceTest : public ::testing::Test {
protected:
    // Declared before binder so that it is destroyed after it; the binder is built on this raw
    // state.
    std::unique_ptr<lua_State, decltype(&lua_close)> state{luaL_newstate(), lua_close};
    std::unique_ptr<Binder> binder;

    void SetUp() override {
        luaL_openlibs(state.get());
        binder = std::make_unique<Binder>(state.get());
        RegisterShapes(*binder);
        RegisterLoose(*binder);
    }
    // Drops the binder while the Lua state is still open.
    void TearDown() override { binder.reset(); }
};

// A final newline adds no empty entry, and empty text gives an empty list.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every expected line appears, in this order (other lines may come between).
void ExpectLinesInOrder(const std::string& text, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = LinesOf(text);
    auto at = lines.begin();
    for (const std::string& line : expected) {
        // Compares whole lines and starts just past the previous match, so a line expected twice
        // must occur twice.
        auto found = std::find(at, lines.end(), line);
        // The assertion leaves this helper before the end iterator could be advanced. It does not
        // stop the calling test, which goes on to its next page.
        ASSERT_NE(found, lines.end()) << "missing or out of order: " << line << "\nin:\n" << text;
        at = found + 1;
    }
}

TEST_F(SurfaceReferenceTest, AClassPageShowsKindBaseFormsVariablesAndConstants) {
    const auto pages = MarkdownPages(DescribeClasses(*binder));
    // Functions are expected by name, not in the order registered: Grow was added first but
    // follows Each. Members that take the object use a colon and the others a dot, and both forms
    // of Grow stay together. The bar in TITLE is escaped because a plain one would end the table
    // cell.
    ExpectLinesInOrder(pages.at("Test.Shape.md"),
                       {
                           "# Test.Shape",
                           "| Kind | class |",
                           "| Subsystem | Runtime utilities |",
                           "## New",
                           "- `Test.Shape.New(): Test.Shape`",
                           "- `Test.Shape.New(arg1: integer, arg2: string?): Test.Shape`",
                           "## Functions",
                           "- `Test.Shape.Each(arg1: fun(arg1: Test.Shape, arg2: number): boolean)`",
                           "- `Test.Shape:Grow(arg1: integer)`",
                           "- `Test.Shape:Grow(arg1: number[])`",
                           "- `Test.Shape:Later(): Test.Late`",
                           "- `Test.Shape.Log(arg1: string, ...: any)`",
                           "- `Test.Shape.Split(arg1: string): string, number`",
                           "## Variables",
                           "| `Count` | `number` | static, read-only |",
                           "| `label` | `string` | read-write |",
                           "| `sides` | `integer` | read-only |",
                           "## Constants",
                           "| `MAX` | number | `9` |",
                           "| `TITLE` | string | `\"a\\|b\"` |",
                       });
    ExpectLinesInOrder(pages.at("Test.Square.md"), {"| Base | [Test.Shape](Test.Shape.md) |"});
    ExpectLinesInOrder(pages.at("Loose.md"),
                       {"| Kind | component class |", "| Base | `Component` (not registered) |",
                        "| Subsystem | Not assigned to a subsystem |", "A stand-in: it never moves."});
    ExpectLinesInOrder(pages.at("Lazy.md"), {"| Registered | on first use (the first time a script names it) |"});
    // Red stands before Blue, so enumeration values are not sorted by name as functions are.
    ExpectLinesInOrder(pages.at("Test.EColour.md"), {"## Values", "| `Red` | 0 |", "| `Blue` | 5 |"});
}

// "Boot and script host" leads although its one type was registered after Shape, and the
// unassigned group closes the page. Within a group the rows go by full name.
TEST_F(SurfaceReferenceTest, TheIndexGroupsClassesBySubsystemInTheFixedOrder) {
    // Copies the page out of the temporary map, which dies at the end of this statement; a
    // reference would dangle.
    const std::string index = MarkdownPages(DescribeClasses(*binder)).at("index.md");
    ExpectLinesInOrder(index, {
                                  "# Script reference",
                                  "## Boot and script host",
                                  "| [System.Action_Shape](System.Action_Shape.md) | callback type |  |",
                                  "## Runtime utilities",
                                  "| [Test.EColour](Test.EColour.md) | enumeration |  |",
                                  "| [Test.Late](Test.Late.md) | static class |  |",
                                  "| [Test.Shape](Test.Shape.md) | class |  |",
                                  "| [Test.Square](Test.Square.md) | class | [Test.Shape](Test.Shape.md) |",
                                  "## Not assigned to a subsystem",
                                  "| [Loose](Loose.md) | component class | `Component` (not registered) |",
                              });
}

TEST_F(SurfaceReferenceTest, LuaAnnotationsDeclareClassesFieldsFunctionsAndEnums) {
    // The namespace tables must come before the classes, because a line such as Test.Shape = {}
    // fails in Lua while Test is nil. The first form of a function becomes its declaration and
    // further forms become overload lines, so Grow is declared with an integer and overloaded with
    // number[]. The tuple returned by Split gives two return lines.
    ExpectLinesInOrder(LuaAnnotations(DescribeClasses(*binder)),
                       {
                           "---@meta",
                           "System = {}",
                           "Test = {}",
                           "--- A stand-in: it never moves.",
                           "---@class Loose",
                           "Loose = {}",
                           "---@class System.Action_Shape",
                           "---@overload fun(arg1: function): function",
                           "System.Action_Shape = {}",
                           "---@param arg1 function",
                           "---@return function",
                           "function System.Action_Shape.New(arg1) end",
                           "---@enum Test.EColour",
                           "Test.EColour = {",
                           "    Red = 0,",
                           "    Blue = 5,",
                           "}",
                           "---@param arg1 integer",
                           "---@return Test.EColour",
                           "function Test.EColour.IntToEnum(arg1) end",
                           "---@class Test.Late",
                           "---@class Test.Shape",
                           "---@field Count number static, read-only",
                           "---@field label string read-write",
                           "---@field sides integer read-only",
                           "---@field MAX number constant 9",
                           "Test.Shape = {}",
                           "---@return Test.Shape",
                           "---@overload fun(arg1: integer, arg2: string?): Test.Shape",
                           "function Test.Shape.New() end",
                           "---@param arg1 fun(arg1: Test.Shape, arg2: number): boolean",
                           "function Test.Shape.Each(arg1) end",
                           "---@param arg1 integer",
                           "---@overload fun(arg1: number[])",
                           "function Test.Shape:Grow(arg1) end",
                           "---@param arg1 string",
                           "---@param ... any",
                           "function Test.Shape.Log(arg1, ...) end",
                           "---@return string",
                           "---@return number",
                           "function Test.Shape.Split(arg1) end",
                           "---@class Test.Square : Test.Shape",
                       });
}

TEST_F(SurfaceReferenceTest, TheJsonKeepsItsKeysAndAddsTheForms) {
    const nlohmann::json surface = DescribeSurface(*binder);
    // Points into surface, which outlives it and is not changed, so the entry is found by name
    // without a copy.
    const nlohmann::json* shape = nullptr;
    for (const auto& entry : surface.at("classes")) {
        if (entry.at("name") == "Test.Shape") shape = &entry;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->at("new"), true);
    EXPECT_EQ(shape->at("subsystem"), "Runtime utilities");
    // The bar in TITLE is unescaped here, as JSON has no table cells to protect.
    EXPECT_EQ(shape->at("constants"), (nlohmann::json{{"MAX", 9.0}, {"TITLE", "a|b"}}));
    // Index 1 relies on name order: Each, then Grow. The two registrations of Grow share one
    // entry, whose signatures keep the order they were added in.
    const nlohmann::json grow = shape->at("functions").at(1);
    EXPECT_EQ(grow.at("name"), "Grow");
    EXPECT_EQ(grow.at("forms"), 2);
    EXPECT_EQ(grow.at("static"), false);
    // The empty result list is written as json::array() because bare braces would not make an
    // empty array.
    EXPECT_EQ(grow.at("signatures").at(1),
              (nlohmann::json{{"parameters", {{{"name", "arg1"}, {"type", "number[]"}}}}, {"results", nlohmann::json::array()}}));
    // Index 2 follows from name order too: Count, label, sides.
    EXPECT_EQ(shape->at("variables").at(2),
              (nlohmann::json{{"name", "sides"}, {"type", "integer"}, {"readOnly", true}, {"static", false}}));
}

// Pages depend on what is registered, not on the order it was registered in.
TEST_F(SurfaceReferenceTest, RegistrationOrderDoesNotChangeTheOutput) {
    std::unique_ptr<lua_State, decltype(&lua_close)> other(luaL_newstate(), lua_close);
    luaL_openlibs(other.get());
    Binder reversed(other.get());
    // Only the two groups change places; inside RegisterShapes, Shape still precedes Square, which
    // names it as its base.
    RegisterLoose(reversed);
    RegisterShapes(reversed);
    const auto classes = DescribeClasses(*binder);
    const auto reversedClasses = DescribeClasses(reversed);
    EXPECT_EQ(MarkdownPages(classes), MarkdownPages(reversedClasses));
    EXPECT_EQ(LuaAnnotations(classes), LuaAnnotations(reversedClasses));
}

}  // namespace
}  // namespace quarnel::test
