/*
 * Exercises the System tables offered to scripts: dates, time spans, delegates, strings,
 * enumerations, objects and types. Each case is a Lua expression evaluated in an initialised host,
 * and its result is compared as text. The date and time span cases depend on the globals D and S,
 * which are set before each test. Error cases go through pcall, so a script error becomes a value
 * the test can read.
 */
#include "script/ScriptFixture.h"

#include "platform/tween/TweenManager.h"

namespace quarnel::test {
namespace {

class SystemTypesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        // Needs the initialised host, since the System table comes from it. D and S are globals
        // because the expressions run in later calls, where a local would be out of reach.
        Run("D = System.DateTime; S = System.TimeSpan");
    }
    void TearDown() override {
        // Tweens are reached through static functions and may hold script callbacks, such as the
        // delegate given to OnComplete below, so they are dropped before the fixture takes the
        // host down.
        platform::TweenManager::KillAll();
        ScriptFixture::TearDown();
    }
    void ExpectCases(const std::vector<std::pair<const char*, const char*>>& cases) {
        // A wrong row does not stop the rest, and the expression is printed to show which one
        // failed.
        for (const auto& [expression, expected] : cases) EXPECT_EQ(Eval(expression), expected) << expression;
    }
};

// Expected values worked out by hand and checked against another calendar library.
TEST_F(SystemTypesTest, DateTimeArithmeticAndCalendar) {
    // Adding months or years clamps to the last day of the target month, while adding days counts
    // on: 31 January 2024 plus 45 days uses 29 for February and lands on 16 March. TimeOfDay gives
    // 15 * 3600 + 5 * 60 + 9 = 54309 seconds. Ticks go through %.0f to avoid an exponent; this
    // count is a multiple of 128, the step between doubles of that size, so it prints exactly.
    ExpectCases({
        {"D.New(2024, 2, 28):AddDays(1):ToString('yyyy-MM-dd')", "2024-02-29"},
        {"D.New(2023, 2, 28):AddDays(1):ToString('yyyy-MM-dd')", "2023-03-01"},
        {"D.New(2024, 1, 31):AddDays(45):ToString('yyyy-MM-dd')", "2024-03-16"},
        {"D.New(2023, 1, 31):AddMonths(1):ToString('yyyy-MM-dd')", "2023-02-28"},
        {"D.New(2024, 1, 31):AddMonths(1):ToString('yyyy-MM-dd')", "2024-02-29"},
        {"D.New(2024, 2, 29):AddYears(1):ToString('yyyy-MM-dd')", "2025-02-28"},
        {"D.New(1999, 12, 31, 23, 59, 59):AddSeconds(1)", "2000-01-01 00:00:00"},
        {"D.New(2024, 3, 1):AddHours(-1)", "2024-02-29 23:00:00"},
        {"(D.New(2024, 3, 15, 10, 30, 0) - D.New(2024, 3, 14, 8, 0, 0)).TotalHours", "26.5"},
        {"D.New(2024, 3, 15, 10, 30, 0):Subtract(D.New(2024, 3, 14, 8, 0, 0)).Days", "1"},
        {"D.New(2024, 12, 24).DayOfWeek", "2"},
        {"D.New(2000, 1, 1).DayOfWeek == System.DayOfWeek.Saturday", "true"},
        {"D.New(1, 1, 1).DayOfWeek == System.DayOfWeek.Monday", "true"},
        {"D.New(2024, 12, 31).DayOfYear .. ' ' .. D.New(2023, 12, 31).DayOfYear", "366 365"},
        {"string.format('%.0f', D.New(1970, 1, 1).Ticks)", "621355968000000000"},
        {"D.IsLeapYear(1900) or D.IsLeapYear(2023)", "false"},
        {"D.IsLeapYear(2000) and D.DaysInMonth(2024, 2) == 29", "true"},
        {"D.New(2024, 7, 4, 15, 5, 9):ToString('dddd, d MMMM yyyy hh:mm tt')", "Thursday, 4 July 2024 03:05 PM"},
        {"D.New(2009, 6, 15, 13, 45, 30, 617):ToString('yy-M-d H:m:s.fff ddd MMM')", "09-6-15 13:45:30.617 Mon Jun"},
        {"D.New(2009, 6, 15):ToString(\"'Day' d 'of' MMMM\")", "Day 15 of June"},
        {"D.New(2024, 7, 4, 15, 5, 9).Date", "2024-07-04 00:00:00"},
        {"D.New(2024, 7, 4, 15, 5, 9).TimeOfDay.TotalSeconds", "54309"},
        {"D.New(621355968000000000):AddTicks(10000000)", "1970-01-01 00:00:01"},
    });
}

TEST_F(SystemTypesTest, DateTimeParsingComparisonAndClock) {
    // The two clock readings happen at different moments, hence the tolerance of 5 seconds. The
    // expressions that convert to local time compare a value with its own round trip or with the
    // local clock, so they do not assume a time zone.
    ExpectCases({
        {"D.Parse('2024-02-29T23:59:59.5Z').Millisecond", "500"},
        {"D.Parse('2024-02-29T23:59:59.5Z').Kind == System.DateTimeKind.Utc", "true"},
        {"D.Parse('2024/12/24 08:30')", "2024-12-24 08:30:00"},
        {"D.Parse('2024-12-24') == D.New(2024, 12, 24)", "true"},
        {"D.New(2024, 1, 1) < D.New(2024, 1, 2) and D.New(2024, 1, 2) <= D.New(2024, 1, 2)", "true"},
        {"D.New(2024, 1, 2):CompareTo(D.New(2024, 1, 1))", "1"},
        {"D.New(2024, 1, 1) + S.FromHours(36)", "2024-01-02 12:00:00"},
        {"D.New(2024, 1, 1) - S.FromMinutes(1)", "2023-12-31 23:59:00"},
        {"D.MaxValue.Year .. ' ' .. D.MinValue.Year", "9999 1"},
        {"D.Now.Kind == System.DateTimeKind.Local and D.UtcNow.Kind == System.DateTimeKind.Utc", "true"},
        {"D.Today.Hour + D.Today.Minute + D.Today.Second", "0"},
        {"math.abs((D.Now - D.UtcNow:ToLocalTime()).TotalSeconds) < 5", "true"},
        {"D.New(2024, 6, 1, 12, 0, 0):ToUniversalTime():ToLocalTime() == D.New(2024, 6, 1, 12, 0, 0)", "true"},
    });
    for (const char* bad : {"D.Parse('2023-02-29')", "D.Parse('soon')", "D.Parse('2024-01-01 25:00')", "D.New(2024, 13, 1)",
                            "D.MaxValue:AddDays(1)", "D.New(1e300)", "D.New(-1)"}) {
        // The expression is wrapped in a function so that it runs inside pcall; written as a plain
        // argument it would raise its error before pcall was entered.
        EXPECT_EQ(Eval(std::string("pcall(function() return ") + bad + " end)"), "false") << bad;
    }
    // select(2, ...) picks the error message behind pcall's false. Searching for a fragment leaves
    // room for a position Lua may put in front.
    EXPECT_NE(Eval("select(2, pcall(D.Parse, 'soon'))").find("not a date and time"), std::string::npos);
}

TEST_F(SystemTypesTest, TimeSpanPartsOperatorsAndText) {
    // The fraction has seven digits, one per tick of 100 ns, so 5 ms prints as 0050000, and it is
    // left out when zero. A negative span carries one sign in front. 26 hours split into Days 1
    // and Hours 2, whereas the Total values express the whole span in one unit.
    ExpectCases({
        {"tostring(S.New(1, 2, 3, 4, 5))", "1.02:03:04.0050000"},
        {"tostring(-S.FromSeconds(90))", "-00:01:30"},
        {"(S.FromMinutes(90) + S.FromSeconds(30)).TotalMinutes", "90.5"},
        {"(S.FromHours(1) - S.FromMinutes(90)).TotalMinutes", "-30"},
        {"S.New(0, 26, 0, 0).Days .. ':' .. S.New(0, 26, 0, 0).Hours", "1:2"},
        {"S.FromSeconds(1) < S.FromSeconds(2) and S.FromSeconds(2) == S.FromMilliseconds(2000)", "true"},
        {"S.Zero.Ticks", "0"},
        {"Quarnel.LuaHelper.GetTotalSeconds(D.New(2024, 1, 2) - D.New(2024, 1, 1))", "86400"},
    });
}

TEST_F(SystemTypesTest, DelegatesCombineRemoveAndStandInForCallbacks) {
    // d holds a, b, a and calls them in that order, returning the result of the last, 'A'.
    // Subtracting a removes the last match, which leaves a, b for the second call. Taking away the
    // sole entry gives nil, and nil is accepted by Combine.
    Run(R"(
        calls = {}
        function a(x) calls[#calls + 1] = 'a' .. x; return 'A' end
        function b(x) calls[#calls + 1] = 'b' .. x; return 'B' end
        d = System.Delegate.New(a) + b + a
        last = d(1)
        d2 = d - a
        d2:DynamicInvoke(2)
        emptied = (System.Delegate.New(a) - a)
        combined = System.Delegate.Combine(nil, b)
        count = #d2:GetInvocationList()
    )");
    // Read before the DynamicInvoke(3) below, which appends another entry to calls.
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "a1 b1 a1 a2 b2");
    EXPECT_EQ(Eval("last"), "A");
    EXPECT_EQ(Eval("count"), "2");
    EXPECT_EQ(Eval("emptied"), "nil");
    EXPECT_EQ(Eval("combined:DynamicInvoke(3)"), "B");
    EXPECT_EQ(Eval("d == d"), "true");
    EXPECT_NE(Eval("select(2, pcall(function() return d + 5 end))").find("function or delegate expected"), std::string::npos);

    // A host member taking a callback takes a delegate too.
    Run("done = {}; d3 = System.Delegate.New(function() done[#done + 1] = 1 end) + function() done[#done + 1] = 2 end");
    Run("Sequence.Create():AppendInterval(0.1):OnComplete(d3)");
    // 20 steps of 0.02 s make 0.4 s, well past the 0.1 s interval, so the completion callback has
    // had time to run and a repeated call would show up in done.
    for (int frame = 0; frame < 20; ++frame) engine->Step(0.02f);
    EXPECT_EQ(Eval("table.concat(done, ',')"), "1,2");
}

TEST_F(SystemTypesTest, StringEnumObjectAndTypeHelpers) {
    // Global, because several of the expressions below use the same object.
    Run("go = GameObject.Find('GameManager')");
    // Doubled braces stand for literal ones, so {{x}} prints {x}. In ' \\t' the C++ escape leaves
    // \t for Lua, which turns it into a tab. A plain number has no host type, so GetType(42) is
    // nil, and two separate empty tables are different references.
    ExpectCases({
        {"System.String.Format('{0}-{1}-{0} {{x}}', 'a', 2)", "a-2-a {x}"},
        {"System.String.IsNullOrEmpty(nil) and System.String.IsNullOrEmpty('')", "true"},
        {"System.String.IsNullOrEmpty(' ')", "false"},
        {"System.String.IsNullOrWhiteSpace(' \\t')", "true"},
        {"System.String.Join(', ', {'x', 'y', 'z'})", "x, y, z"},
        {"System.String.Empty == ''", "true"},
        {"System.Enum.GetName(ERolePart, 1)", "Body"},
        {"System.Enum.Parse(ERolePart, 'Helm') == ERolePart.Helm", "true"},
        {"#System.Enum.GetNames(ERolePart)", "17"},
        {"System.Enum.IsDefined(ERolePart, 99)", "false"},
        {"System.Object.GetType(go).Name", "GameObject"},
        {"System.Object.GetType(go) == System.Type.GetType('GameObject')", "true"},
        {"System.Object.GetType(42)", "nil"},
        {"System.Type.GetType('Transform').BaseType.FullName", "Component"},
        {"System.Type.GetType('RectTransform'):IsSubclassOf(System.Type.GetType('Component'))", "true"},
        {"System.Type.GetType('Quarnel.Util').Namespace", "Quarnel"},
        {"System.Type.GetType('ERolePart').IsEnum", "true"},
        {"System.Object.ReferenceEquals(go, go) and not System.Object.ReferenceEquals({}, {})", "true"},
    });
    // Only one argument is passed, so item 3 does not exist, and Format has to raise an error
    // instead of leaving the text as it is.
    EXPECT_NE(Eval("select(2, pcall(System.String.Format, '{3}', 1))").find("bad format item"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(System.Enum.GetName, {}, 1))").find("enumeration table expected"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
