/*
 * Checks the helper functions that C++ code and scripts share: conversions, digests, 64-bit
 * numbers as bytes, scene searches, file listing, time spans, tweens and logged callbacks. The
 * plain tests call the static helpers with no script host. Those on HelperScriptTest initialise
 * the host and go mostly through Run and Eval, so they cover the binding and Lua's number printing
 * as well. Util::CallMethod reaches the host through Facade, so the host must be registered there
 * before a call can arrive in script.
 */
#include "ScriptFixture.h"

#include "framework/Facade.h"
#include "platform/core/Log.h"
#include "script/LuaHelper.h"
#include "script/Util.h"

#include <cstdio>
#include <fstream>

namespace quarnel::test {
namespace {

using binding::ScriptValue;

TEST(Util, Conversions) {
    // The part after the last underscore is the id, and text without an underscore is returned
    // whole.
    EXPECT_EQ(Util::Uid("abc_12_345"), "345");
    EXPECT_EQ(Util::Uid("345"), "345");
    EXPECT_FLOAT_EQ(Util::Float(ScriptValue(1.234)), 1.23f);
    // 0.125 and 0.375 are exact in binary and so are true ties at two decimals. They round to the
    // even digit: 0.12 and 0.38.
    EXPECT_FLOAT_EQ(Util::Float(ScriptValue(0.125)), 0.12f);
    EXPECT_FLOAT_EQ(Util::Float(ScriptValue(0.375)), 0.38f);
    EXPECT_FLOAT_EQ(Util::Float(ScriptValue("2.5")), 2.5f);
    EXPECT_EQ(Util::Int(ScriptValue("42")), 42);
    EXPECT_EQ(Util::Int(ScriptValue(2.5)), 2);
    // The value does not fit in 32 bits.
    EXPECT_EQ(Util::Long(ScriptValue("-9000000000")), -9000000000LL);
    // Text must be a number to its end: "4x" is not read as 4, and empty text is not read as 0.
    EXPECT_THROW(Util::Int(ScriptValue("4x")), platform::ArgumentError);
    EXPECT_THROW(Util::Float(ScriptValue("")), platform::ArgumentError);
    for (int i = 0; i < 100; ++i) {
        // The upper bound is excluded, so Random(3, 5) gives 3 or 4. With a hundred draws a stray
        // 5 would almost surely show.
        const int r = Util::Random(3, 5);
        EXPECT_TRUE(r == 3 || r == 4);
    }
}

TEST(Util, DigestsAgreeInCase) {
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The same digest as above, but in upper case. Scripts that compare the two have to convert
    // one of them.
    EXPECT_EQ(LuaHelper::MD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    const std::string file = ::testing::TempDir() + "quarnel-md5file-abc";
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_EQ(Util::md5file(file), "900150983cd24fb0d6963f7d28e17f72");
    std::remove(file.c_str());
    // Caught by hand because the exact message is compared, including the system's own text for a
    // missing file.
    try {
        Util::md5file("/nonexistent/file");
        FAIL();
    } catch (const platform::IoError& error) {
        EXPECT_STREQ(error.what(), "md5file() fail, error:cannot read /nonexistent/file: No such file or directory");
    }
}

TEST(LuaHelper, SixtyFourBitTextAndDefines) {
    // A 64-bit number is carried as eight raw bytes. -1 is all ones in two's complement, so this
    // expectation holds for either byte order.
    const LuaHelper::Bytes ones(8, 0xFF);
    EXPECT_EQ(LuaHelper::StringToInt64("-1"), ones);
    EXPECT_EQ(LuaHelper::Int64ToString(ones), "-1");
    EXPECT_EQ(LuaHelper::Int64ToString(LuaHelper::StringToInt64("1234567890123")), "1234567890123");
    EXPECT_THROW(LuaHelper::Int64ToString(LuaHelper::Bytes(7, 0)), platform::ArgumentError);
    EXPECT_THROW(LuaHelper::StringToInt64("12a"), platform::ArgumentError);
    EXPECT_EQ(LuaHelper::StringTrim("  a b \n"), "a b");
    EXPECT_EQ(LuaHelper::GetVersion(), "2.4_Release");
    // Without a "defines" list in the configuration, built-in names such as Release apply.
    platform::AppConfig::SetCurrent(platform::AppConfig::FromText("{}"));
    LuaHelper::InitAppDefine();
    EXPECT_TRUE(LuaHelper::CheckDefine("Release"));
    EXPECT_FALSE(LuaHelper::CheckDefine("release"));
    EXPECT_TRUE(LuaHelper::CheckDefine("FACEBOOK_SDK"));
    platform::AppConfig::SetCurrent(platform::AppConfig::FromText(R"({"defines":["QA"]})"));
    // The defines are set up again after the configuration changes. A configured list replaces the
    // built-in one and does not add to it, so Release is gone.
    LuaHelper::InitAppDefine();
    EXPECT_FALSE(LuaHelper::CheckDefine("Release"));
    EXPECT_TRUE(LuaHelper::CheckDefine("QA"));
}

TEST(LuaHelper, SceneSearches) {
    platform::Engine engine;
    // The tree is Root with two children, an active Item and a Box that holds a second Item.
    auto& root = engine.scene().CreateObject("Root");
    auto& a = engine.scene().CreateObject("Item", &root);
    auto& hidden = engine.scene().CreateObject("Box", &root);
    engine.scene().CreateObject("Item", &hidden);
    // Switching Box off also hides the Item below it, although that child's own flag is untouched.
    // The last argument of the searches decides whether such objects count: 1 match without them,
    // 2 with them.
    hidden.SetActive(false);
    // The search includes the object it starts from.
    EXPECT_EQ(LuaHelper::FindChildRecursively(&root, "Root", false), &root);
    EXPECT_EQ(LuaHelper::FindChildRecursively(&root, "Item", false), &a);
    EXPECT_EQ(LuaHelper::FindChildsRecursively(&root, "Item", false).size(), 1u);
    EXPECT_EQ(LuaHelper::FindChildsRecursively(&root, "Item", true).size(), 2u);
    EXPECT_EQ(LuaHelper::FindChildRecursively(&root, "None", true), nullptr);
    // A lookup by path goes through the inactive Box.
    EXPECT_EQ(Util::Child(&root, "Box/Item"), hidden.children()[0].get());
    EXPECT_EQ(Util::Peer(&a, "Box"), &hidden);
    LuaHelper::SetChildsActive(&root, false);
    EXPECT_FALSE(a.activeSelf());
}

TEST(LuaHelper, DirectoryFilesMatchWildcardsInsideTheFolder) {
    const auto dir = std::filesystem::temp_directory_path() / "quarnel_helper_files";
    std::filesystem::create_directories(dir / "sub");
    // sub has to exist first, as a file stream does not create folders. sub/d.txt matches the
    // pattern by name but must not be listed, hence two results.
    for (const char* name : {"a.txt", "b.txt", "c.lua", "sub/d.txt"}) std::ofstream(dir / name) << "x";
    const auto files = LuaHelper::GetDirectoryFiles(dir.string(), "*.txt");
    ASSERT_EQ(files.size(), 2u);
    // Expects a.txt ahead of b.txt, so the order of the list matters here.
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "a.txt");
    EXPECT_EQ(LuaHelper::GetDirectoryFiles(dir.string(), "?.lua").size(), 1u);
    EXPECT_THROW(LuaHelper::GetDirectoryFiles(dir.string(), "../*"), platform::ArgumentError);
    // A pattern with a folder part is refused even when it would stay inside the directory.
    EXPECT_THROW(LuaHelper::GetDirectoryFiles(dir.string(), "sub/*.txt"), platform::ArgumentError);
    std::filesystem::remove_all(dir);
}

using HelperScriptTest = ScriptFixture;

TEST_F(HelperScriptTest, CallMethodIsTheRouteIntoScripts) {
    EXPECT_TRUE(Util::CallMethod("Game", "Start").empty());  // no host registered
    host->Initialize();
    Facade::AddManager("LuaManager", host);
    Run("Game = { Start = function(n) started = n; return 'ok' end }");
    // The argument travels into the global started, and the script's return value comes back as
    // the single result.
    auto results = Util::CallMethod("Game", "Start", 7);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].string(), "ok");
    EXPECT_EQ(Eval("started"), "7");
}

TEST_F(HelperScriptTest, ScriptCallbacksAndLogs) {
    host->Initialize();
    // Created after Initialize, so messages from start-up are not captured.
    platform::LogCapture log;
    Run("Quarnel.LuaHelper.OnCallLuaFunc('abc', function(d) got = d end)");
    EXPECT_EQ(Eval("got"), "abc");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "OnCallLuaFunc length:>>3"));
    // A nil callback is accepted and the data is still logged. The spelling "lenght" is part of
    // the logged text and must match.
    Run("Quarnel.LuaHelper.OnJsonCallFunc('{}', nil)");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "OnJsonCallback data:>>{} lenght:>>2"));
    // UTF-16 units: the emoji counts twice, a stray continuation byte once (as U+FFFD).
    LuaHelper::OnJsonCallFunc("\xE5\x8B\x87\xF0\x9F\x98\x80\x80", nullptr);
    // The first character is one unit, the emoji two and the stray byte one: 1 + 2 + 1 = 4, from
    // eight bytes of UTF-8.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "lenght:>>4"));
    Run("Quarnel.LuaHelper.LogLuaCallstack('where')");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "stack traceback"));
    EXPECT_EQ(Eval("Quarnel.Util.md5('abc') == string.lower(Quarnel.LuaHelper.MD5('abc'))"), "true");
    // The result is the float nearest to 0.12. Widened to a double and printed with 14 significant
    // digits, it shows its rounding error.
    EXPECT_EQ(Eval("Quarnel.Util.Float(0.125)"), "0.11999999731779");
    EXPECT_EQ(Eval("Quarnel.LuaHelper.Int64ToString(Quarnel.LuaHelper.StringToInt64('-1'))"), "-1");
    // The decimal escapes 229, 173, 151 are the bytes E5 AD 97. The character survives the trip
    // through code page 950, while the spaces around it are trimmed.
    EXPECT_EQ(Eval("Quarnel.LuaHelper.BytesToString(Quarnel.LuaHelper.GetEncoding(950), "
                   "Quarnel.LuaHelper.StringToBytes(Quarnel.LuaHelper.GetEncoding(950), ' \\229\\173\\151 '))"),
              "\xE5\xAD\x97");
}

TEST_F(HelperScriptTest, TotalSecondsOfTimeSpans) {
    host->Initialize();
    // The number of arguments picks the meaning: three are hours, minutes, seconds; five are days
    // down to milliseconds, so 86400 + 2 + 0.5 = 86402.5; one is a count of 100-nanosecond ticks,
    // so 25000000 is 2.5 seconds. FromMilliseconds rounds to a whole millisecond, turning 1500.4
    // into 1.5 seconds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"System.TimeSpan.New(0, 1, 30)", "90"},
        {"System.TimeSpan.New(1, 0, 0, 2, 500)", "86402.5"},
        {"System.TimeSpan.FromMilliseconds(1500.4)", "1.5"},
        {"System.TimeSpan.FromMinutes(-0.5)", "-30"},
        {"System.TimeSpan.New(25000000)", "2.5"},
    };
    for (const auto& [span, seconds] : cases) {
        EXPECT_EQ(Eval("Quarnel.LuaHelper.GetTotalSeconds(" + span + ")"), seconds) << span;
    }
    EXPECT_EQ(Eval("System.TimeSpan.FromHours(2).TotalMinutes"), "120");
    // 1e300 seconds cannot be held in a 64-bit tick count, and must be an error instead of a
    // wrapped value.
    EXPECT_NE(Eval("select(2, pcall(System.TimeSpan.FromSeconds, 1e300))").find("out of range"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(Quarnel.LuaHelper.GetTotalSeconds, nil))").find("time span expected"),
              std::string::npos);
}

TEST_F(HelperScriptTest, TweensMoveAndScaleTheirTargetOverTime) {
    engine->scene().CreateObject("Mover");
    host->Initialize();
    Run("local t = GameObject.Find('Mover').transform\n"
        "Quarnel.LuaHelper.TweenLocalMove(t, {x = 10, y = 0, z = 0}, 0.5)\n"
        "Quarnel.LuaHelper.TweenScale(t, 2, 0.5)");
    // 40 steps of 0.02 make 0.8 seconds, well past the 0.5 of both tweens, so the exact end values
    // can be expected.
    for (int i = 0; i < 40; ++i) engine->Step(0.02f);
    EXPECT_EQ(Eval("GameObject.Find('Mover').transform.localPosition.x"), "10");
    EXPECT_EQ(Eval("GameObject.Find('Mover').transform.localScale.y"), "2");
    // A nil target is reported as a script error at the call.
    EXPECT_NE(Eval("select(2, pcall(Quarnel.LuaHelper.TweenMove, nil, {x = 1, y = 1, z = 1}, 1))").find("nil or destroyed"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
