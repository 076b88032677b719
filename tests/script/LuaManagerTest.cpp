/*
 * Follows the script host through its life: loading files, calling functions by dotted name,
 * driving the frame events, restarting and closing. A test usually writes scripts with
 * WriteScript, calls host->Initialize(), and defines globals through DoFile or Run, which
 * CallFunction, GetFunction or the looper then find by name. Function handles belong to the state
 * they came from and become invalid when it is closed or replaced. Script files are expected to be
 * enciphered, so a plain one is an error.
 */
#include "ScriptFixture.h"

#include "binder/ScriptError.h"
#include "platform/core/Log.h"
#include "script/CryptUtils.h"

namespace quarnel::test {
namespace {

using LuaManagerTest = ScriptFixture;

TEST_F(LuaManagerTest, GameScriptRunsThroughDoFileAndRequire) {
    // The loads counter shows how often the file body has run.
    WriteScript("Logic/Game.lua", "loads = (loads or 0) + 1\nGame = { name = 'game' }\nreturn Game");
    host->Initialize();
    host->DoFile("Logic/Game");
    EXPECT_EQ(Eval("loads"), "1");
    // DoFile does not fill the require cache, so this first require runs the file again and loads
    // goes from 1 to 2.
    Run("local g = require('Logic.Game'); assert(g.name == 'game')");
    EXPECT_EQ(Eval("loads"), "2");
    Run("require('Logic.Game')");
    EXPECT_EQ(Eval("loads"), "2");  // the require cache keeps the module
    // "and 1" turns the module into stack level 1, so getinfo describes the evaluated chunk
    // itself.
    EXPECT_NE(Eval("debug.getinfo(require('Logic.Game') and 1, 'S').source"), "");
}

TEST_F(LuaManagerTest, ByteOrderMarkLedFileLoads) {
    WriteScript("Bom.lua", "\xEF\xBB\xBFvalue = 42");
    host->Initialize();
    host->DoFile("Bom");
    EXPECT_EQ(Eval("value"), "42");
}

TEST_F(LuaManagerTest, PlainFileIsACipherErrorUntilFixed) {
    // The last argument leaves the file unenciphered.
    WriteScript("Logic/Plain.lua", "plain = true", true);
    host->Initialize();
    EXPECT_THROW(host->DoFile("Logic/Plain"), CipherError);
    // Through require the same failure arrives as a script error, whose text has to name the
    // cause.
    EXPECT_NE(Eval("select(2, pcall(require, 'Logic.Plain'))").find("decipher"), std::string::npos);
    WriteScript("Logic/Plain.lua", "plain = true");
    // The failed require must leave nothing in the cache, because the same state now has to read
    // the corrected file.
    Run("require('Logic.Plain')");
    EXPECT_EQ(Eval("plain"), "true");
}

TEST_F(LuaManagerTest, MissingFileNamesTheSearchedPaths) {
    host->Initialize();
    EXPECT_THROW(host->DoFile("Nope"), platform::IoError);
    // The dot in the module name becomes a slash in the path that is searched.
    const std::string message = Eval("select(2, pcall(require, 'Logic.Nope'))");
    EXPECT_NE(message.find("Logic/Nope.lua"), std::string::npos) << message;
}

TEST_F(LuaManagerTest, NamesCannotLeaveTheScriptFolder) {
    // The file really exists one folder up, so the errors below come from refusing the name and
    // not from an absent file.
    WriteScript("../Outside.lua", "outside = true");
    host->Initialize();
    EXPECT_THROW(host->DoFile("../Outside"), platform::IoError);
    // An absolute path is refused in the same way.
    EXPECT_THROW(host->DoFile((data / "Outside.lua").string()), platform::IoError);
}

TEST_F(LuaManagerTest, NativeLibrariesNeedNoFiles) {
    host->Initialize();
    Run("local cjson = require('cjson'); assert(cjson.encode({1,2}) == '[1,2]')");
    // cjson.safe returns nil for malformed text where plain cjson would raise an error.
    Run("local safe = require('cjson.safe'); assert(safe.decode('{') == nil)");
    // bit, lpeg and pb are already globals, while the socket library is fetched with require. 6
    // and 3 are 110 and 011 in binary, so band gives 2.
    Run("assert(bit.band(6, 3) == 2); assert(type(lpeg.match) == 'function'); assert(type(require('socket.core').gettime) == 'function')");
    Run("assert(type(pb.encode) == 'function')");
}

TEST_F(LuaManagerTest, InitializeTwiceLeavesOneLooperAndOldHandlesAbsent) {
    WriteScript("Logic/Game.lua", "Game = { Update = function() end }");
    host->Initialize();
    host->DoFile("Logic/Game");
    // Taken from the first state, which the second Initialize replaces.
    binding::LuaFunctionRef old = host->GetFunction("Game.Update");
    ASSERT_TRUE(old.valid());
    host->Initialize();
    engine->Step(0.016f);
    EXPECT_FALSE(old.valid());
    // Calling a dead handle gives no results and does not throw.
    EXPECT_TRUE(old.Call().empty());
    // With two loopers the frame events would fire twice in a frame.
    EXPECT_EQ(managers->GetComponents<LuaLooper>().size(), 1u);
    EXPECT_TRUE(host->isOpen());
}

TEST_F(LuaManagerTest, MissingOrNonFunctionNamesReturnNothing) {
    WriteScript("Logic/Game.lua", "calls = 0\nGame = { notAFunction = 5 }\nfunction Game.Hit(a, b) calls = calls + 1 return a + b, 'x' end");
    host->Initialize();
    host->DoFile("Logic/Game");
    platform::LogCapture log;
    // Three ways for a name to fail: the value is no function, a table in the middle is missing,
    // or the first name is unknown. They all give an empty result, not an exception.
    EXPECT_TRUE(host->CallFunction("Game.notAFunction").empty());
    EXPECT_TRUE(host->CallFunction("Game.Missing.Deeper", 1).empty());
    EXPECT_TRUE(host->CallFunction("Nobody.Start").empty());
    EXPECT_FALSE(host->GetFunction("Game.notAFunction").valid());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Game.notAFunction"));
    EXPECT_EQ(Eval("calls"), "0");
    // Multiple results keep their order: 2 + 3.5 = 5.5, then "x".
    auto results = host->CallFunction("Game.Hit", 2, 3.5);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].number(), 5.5);
    EXPECT_EQ(results[1].string(), "x");
}

TEST_F(LuaManagerTest, EveryCallReadsTheCurrentFunctionAtAnyDepth) {
    host->Initialize();
    Run("function Top() return 'top' end\n"
        "Game = { Update = function() return 1 end, UI = { Panel = { Open = function(x) return x * 2 end } } }");
    lua_State* L = host->state()->L();
    const int top = lua_gettop(L);
    // Names of one, two and four segments. Only the last function takes an argument, and 4 * 2
    // gives "8".
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"Top", "top"}, {"Game.Update", "1"}, {"Game.UI.Panel.Open", "8"}};
    for (const auto& [name, expected] : calls) {
        auto results = name == "Game.UI.Panel.Open" ? host->CallFunction(name, 4) : host->CallFunction(name);
        ASSERT_EQ(results.size(), 1u) << name;
        EXPECT_EQ(results[0].isNumber() ? std::to_string(static_cast<int>(results[0].number())) : results[0].string(),
                  expected)
            << name;
    }
    EXPECT_TRUE(host->GetFunction("Top").valid()) << "a name of one segment";
    // The name must be resolved again at the call: a function cached from the loop above would
    // still return 1.
    Run("Game.Update = function() return 2 end");
    EXPECT_EQ(host->CallFunction("Game.Update").at(0).number(), 2) << "a replaced function is called";
    Run("Game = { Update = function() return 3 end }");
    EXPECT_EQ(host->CallFunction("Game.Update").at(0).number(), 3) << "so is one in a replaced table";
    // More names than the host keeps keys for: each still resolves.
    for (int i = 0; i < 20; ++i) {
        Run("F" + std::to_string(i) + " = { f = function() return " + std::to_string(i) + " end }");
        EXPECT_EQ(host->CallFunction("F" + std::to_string(i) + ".f").at(0).number(), i);
    }
    // Sixteen other names, F4 to F19, were called since F3 was last used.
    EXPECT_EQ(host->CallFunction("F3.f").at(0).number(), 3);
    EXPECT_EQ(lua_gettop(L), top) << "calls leave the stack as they found it";
}

TEST_F(LuaManagerTest, ScriptErrorsCarryTheTraceback) {
    WriteScript("Logic/Game.lua", "Game = {}\nfunction Game.Fail() error('boom') end");
    host->Initialize();
    host->DoFile("Logic/Game");
    try {
        // The traceback has to be collected while the failing frames are still on the Lua stack,
        // before the error unwinds them.
        host->CallFunction("Game.Fail");
        FAIL() << "no error";
    } catch (const binding::ScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("stack traceback"), std::string::npos);
    }
}

TEST_F(LuaManagerTest, LooperDrivesTheThreeEventTables) {
    host->Initialize();
    Run("frames, lates, fixed = 0, 0, 0\n"
        "FrameEvent:Add(function(dt, udt) frames = frames + 1; lastDt = dt end)\n"
        "LateFrameEvent:Add(function() lates = lates + 1 end)\n"
        "FixedStepEvent:Add(function(step) fixed = fixed + 1; lastStep = step end)");
    // Two steps make 0.1 seconds, which holds about five fixed steps of 0.02. The exact count
    // depends on how the remainder adds up, so the test just asks that it is not zero.
    engine->Step(0.05f);
    engine->Step(0.05f);
    EXPECT_EQ(Eval("frames"), "2");
    EXPECT_EQ(Eval("lates"), "2");
    EXPECT_NE(Eval("fixed"), "0");
    // Rounded to two decimals because the step is a float and would not print as exactly 0.05.
    EXPECT_EQ(Eval("string.format('%.2f', lastDt)"), "0.05");
    EXPECT_EQ(Eval("string.format('%.2f', lastStep)"), "0.02");
}

TEST_F(LuaManagerTest, MissingEventTableStopsTheLooperButNotTheState) {
    // This replaces the usual runtime script and leaves FixedStepEvent undefined, so one of the
    // three event tables is missing.
    WriteScript("QuarnelRuntime.lua", "FrameEvent = function() end\nLateFrameEvent = FrameEvent");
    // Created before Initialize, so the error is captured whether it is logged at start-up or in
    // the first frame.
    platform::LogCapture log;
    host->Initialize();
    engine->Step(0.016f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "FixedStepEvent"));
    EXPECT_FALSE(host->looper()->running());
    EXPECT_TRUE(host->isOpen());
}

TEST_F(LuaManagerTest, CloseInvalidatesHandlesAndLuaGCRuns) {
    WriteScript("Logic/Game.lua", "Game = { Update = function() end }");
    host->Initialize();
    host->DoFile("Logic/Game");
    // A collection must leave Game.Update in place, since it is still reachable through the global
    // table.
    host->LuaGC();
    auto handle = host->GetFunction("Game.Update");
    host->Close();
    EXPECT_FALSE(handle.valid());
    EXPECT_FALSE(host->isOpen());
    // The file is still on disk, so it is the closed state that causes this error, and the type
    // differs from the IoError of a missing file.
    EXPECT_THROW(host->DoFile("Logic/Game"), platform::StateError);
}

}  // namespace
}  // namespace quarnel::test
