/*
 * Gives scripts a System table with time spans, date-times, delegates, string helpers, type
 * objects and enumeration lookups. The function at the end runs the registrations inside one
 * subsystem scope, and they describe classes to the binder as chains of lambdas. Date and time
 * span results are wrapped in new shared objects, so an operation leaves its operands as they
 * were. Several delegate, Object and Enum functions ignore their converted parameters and read the
 * Lua stack at positions 1 and 2 instead, so those positions must stay as the script passed them.
 */
#include "binder/ClassBuilder.h"
#include "binding/SameValue.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "script/DateTime.h"
#include "script/TimeSpan.h"

namespace quarnel::binding {
namespace {

// Turns a pointer operand into a reference by way of Required, so the operators below need not
// dereference it themselves. The text is the label for the expected value.
const TimeSpan& Span(const TimeSpan* span) { return Required(span, "time span"); }
const DateTime& Date(const DateTime* date) { return Required(date, "date and time"); }

// Needs nothing but operator<: when neither value is less than the other they count as equal.
// Ticks of 5 against 9 give -1, 9 against 5 give 1, and 5 against 5 give 0.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// The language library's time span, as far as the helper API takes one.
void RegisterTimeSpan(Binder& binder) {
    // Copies the value into a new object, so arithmetic on a span a script still holds elsewhere
    // doesn't change that span.
    auto make = [](TimeSpan span) { return std::make_shared<TimeSpan>(span); };
    // The number of constructor arguments decides what they mean: one is raw ticks, three start at
    // hours, four and five start at days. Ticks goes out as a double, which holds whole numbers
    // exactly up to 2^53 in magnitude. Unary minus takes an extra VarArgs because Lua passes the
    // operand of __unm a second time.
    Define<TimeSpan>(binder, ClassKind::Class, "System", "TimeSpan")
        .NewWith([make](std::int64_t ticks) { return make({ticks}); })
        .NewWith([make](int hours, int minutes, int seconds) { return make(TimeSpan::FromParts(0, hours, minutes, seconds)); })
        .NewWith([make](int days, int hours, int minutes, int seconds) {
            // With four arguments the first is days, so (1, 2, 3, 4) is one day, two hours, three
            // minutes and four seconds, while (1, 2, 3) above is one hour, two minutes and three
            // seconds.
            return make(TimeSpan::FromParts(days, hours, minutes, seconds));
        })
        .NewWith([make](int days, int hours, int minutes, int seconds, int milliseconds) {
            return make(TimeSpan::FromParts(days, hours, minutes, seconds, milliseconds));
        })
        .Function("FromMilliseconds", [make](double v) { return make(TimeSpan::FromMilliseconds(v)); })
        .Function("FromSeconds", [make](double v) { return make(TimeSpan::FromSeconds(v)); })
        .Function("FromMinutes", [make](double v) { return make(TimeSpan::FromMinutes(v)); })
        .Function("FromHours", [make](double v) { return make(TimeSpan::FromHours(v)); })
        .Function("FromDays", [make](double v) { return make(TimeSpan::FromDays(v)); })
        .ReadOnly("Ticks", [](TimeSpan& t) { return static_cast<double>(t.ticks); })
        .ReadOnly("TotalMilliseconds", &TimeSpan::TotalMilliseconds)
        .ReadOnly("TotalSeconds", &TimeSpan::TotalSeconds)
        .ReadOnly("TotalMinutes", &TimeSpan::TotalMinutes)
        .ReadOnly("TotalHours", &TimeSpan::TotalHours)
        .ReadOnly("TotalDays", &TimeSpan::TotalDays)
        .ReadOnly("Days", &TimeSpan::Days)
        .ReadOnly("Hours", &TimeSpan::Hours)
        .ReadOnly("Minutes", &TimeSpan::Minutes)
        .ReadOnly("Seconds", &TimeSpan::Seconds)
        .ReadOnly("Milliseconds", &TimeSpan::Milliseconds)
        .StaticReadOnly("Zero", [make] { return make({}); })
        .Method("Add", [make](TimeSpan& a, const TimeSpan* b) { return make({a.ticks + Required(b, "time span").ticks}); })
        .Method("Subtract", [make](TimeSpan& a, const TimeSpan* b) { return make({a.ticks - Required(b, "time span").ticks}); })
        .Method("Negate", [make](TimeSpan& a) { return make({-a.ticks}); })
        .Method("CompareTo", [](TimeSpan& a, const TimeSpan* b) { return Order(a, Required(b, "time span")); })
        .Method("ToString", &TimeSpan::ToString)
        .Operator("__add", [make](const TimeSpan* a, const TimeSpan* b) { return make({Span(a).ticks + Span(b).ticks}); })
        .Operator("__sub", [make](const TimeSpan* a, const TimeSpan* b) { return make({Span(a).ticks - Span(b).ticks}); })
        .Operator("__unm", [make](const TimeSpan* a, VarArgs) { return make({-Span(a).ticks}); })
        .Operator("__eq", [](const TimeSpan* a, const TimeSpan* b) { return Span(a) == Span(b); })
        .Operator("__lt", [](const TimeSpan* a, const TimeSpan* b) { return Span(a) < Span(b); })
        .Operator("__le", [](const TimeSpan* a, const TimeSpan* b) { return Span(a) <= Span(b); })
        .Operator("__tostring", [](const TimeSpan* a) { return Span(a).ToString(); });
}

// Date-times: values; `-` of two gives a TimeSpan, `+`/`-` a TimeSpan moves one.
void RegisterDateTime(Binder& binder) {
    using D = DateTime;
    // Wraps a moved or converted date in a new object; AddDays and its like return that object and
    // leave the date they were called on alone.
    auto make = [](DateTime d) { return std::make_shared<DateTime>(d); };
    // A second maker is needed because the difference of two dates and the time of day are spans,
    // not dates.
    auto span = [](TimeSpan t) { return std::make_shared<TimeSpan>(t); };
    // Subtract and `-` are registered twice under one name, and the type of the second operand
    // picks between a span and a moved date. `+` is registered for both operand orders, so span +
    // date works like date + span; two dates have no `+`. Equals answers false for a null operand,
    // whereas CompareTo and the operators pass theirs through Required. Now, UtcNow and Today ask
    // the clock each time their lambda runs.
    Define<DateTime>(binder, ClassKind::Class, "System", "DateTime")
        .NewWith([make](std::int64_t ticks) { return make(D(ticks)); })
        .NewWith([make](int y, int m, int d) { return make(D::FromParts(y, m, d)); })
        .NewWith([make](int y, int m, int d, int h, int mi, int s) { return make(D::FromParts(y, m, d, h, mi, s)); })
        .NewWith([make](int y, int m, int d, int h, int mi, int s, int ms) { return make(D::FromParts(y, m, d, h, mi, s, ms)); })
        .StaticReadOnly("Now", [make] { return make(D::Now()); })
        .StaticReadOnly("UtcNow", [make] { return make(D::UtcNow()); })
        .StaticReadOnly("Today", [make] { return make(D::Today()); })
        .StaticReadOnly("MinValue", [make] { return make(D()); })
        .StaticReadOnly("MaxValue", [make] { return make(D(D::kMaxTicks)); })
        .Function("Parse", [make](std::string text) { return make(D::Parse(text)); })
        .Function("IsLeapYear", &D::IsLeapYear)
        .Function("DaysInMonth", &D::DaysInMonth)
        .ReadOnly("Ticks", [](D& d) { return static_cast<double>(d.ticks()); })
        .ReadOnly("Kind", [](D& d) { return static_cast<int>(d.kind()); })
        .ReadOnly("Year", &D::Year)
        .ReadOnly("Month", &D::Month)
        .ReadOnly("Day", &D::Day)
        .ReadOnly("Hour", &D::Hour)
        .ReadOnly("Minute", &D::Minute)
        .ReadOnly("Second", &D::Second)
        .ReadOnly("Millisecond", &D::Millisecond)
        .ReadOnly("DayOfWeek", &D::DayOfWeek)
        .ReadOnly("DayOfYear", &D::DayOfYear)
        .ReadOnly("Date", [make](D& d) { return make(d.Date()); })
        .ReadOnly("TimeOfDay", [span](D& d) { return span(d.TimeOfDay()); })
        .Method("Add", [make](D& d, const TimeSpan* t) { return make(d.Add(Span(t))); })
        .Method("AddTicks", [make](D& d, std::int64_t ticks) { return make(d.Add({ticks})); })
        .Method("AddMilliseconds", [make](D& d, double v) { return make(d.AddMilliseconds(v)); })
        .Method("AddSeconds", [make](D& d, double v) { return make(d.AddSeconds(v)); })
        .Method("AddMinutes", [make](D& d, double v) { return make(d.AddMinutes(v)); })
        .Method("AddHours", [make](D& d, double v) { return make(d.AddHours(v)); })
        .Method("AddDays", [make](D& d, double v) { return make(d.AddDays(v)); })
        .Method("AddMonths", [make](D& d, int v) { return make(d.AddMonths(v)); })
        .Method("AddYears", [make](D& d, int v) { return make(d.AddYears(v)); })
        .Method("Subtract", [span](D& d, const D* other) { return span(d.Subtract(Date(other))); })
        .Method("Subtract", [make](D& d, const TimeSpan* t) { return make(d.Subtract(Span(t))); })
        .Method("CompareTo", [](D& a, const D* b) { return Order(a, Date(b)); })
        .Method("Equals", [](D& a, const D* b) { return b && a == *b; })
        .Method("ToLocalTime", [make](D& d) { return make(d.ToLocalTime()); })
        .Method("ToUniversalTime", [make](D& d) { return make(d.ToUniversalTime()); })
        .Method("ToString", [](D& d, std::optional<std::string> format) { return format ? d.ToString(*format) : d.ToString(); })
        .Operator("__sub", [span](const D* a, const D* b) { return span(Date(a).Subtract(Date(b))); })
        .Operator("__sub", [make](const D* a, const TimeSpan* t) { return make(Date(a).Subtract(Span(t))); })
        .Operator("__add", [make](const D* a, const TimeSpan* t) { return make(Date(a).Add(Span(t))); })
        .Operator("__add", [make](const TimeSpan* t, const D* a) { return make(Date(a).Add(Span(t))); })
        .Operator("__eq", [](const D* a, const D* b) { return Date(a) == Date(b); })
        .Operator("__lt", [](const D* a, const D* b) { return Date(a) < Date(b); })
        .Operator("__le", [](const D* a, const D* b) { return Date(a) <= Date(b); })
        .Operator("__tostring", [](const D* a) { return Date(a).ToString(); });
    DefineEnum(binder, "System", "DayOfWeek",
               {{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4}, {"Friday", 5}, {"Saturday", 6}});
    // Kind on a date is the C++ value cast to int, so these numbers must agree with that
    // enumeration for a script's comparison to hold.
    DefineEnum(binder, "System", "DateTimeKind", {{"Unspecified", 0}, {"Utc", 1}, {"Local", 2}});
}

// A multicast delegate: script functions called in order. Like the language
// library's delegates it never changes; + and - make new ones (nil when empty).
struct Delegate {
    // Kept in call order. A function may stand here more than once and is then called that many
    // times.
    std::vector<LuaFunctionRef> functions;
};
using DelegatePtr = std::shared_ptr<Delegate>;

// Brings the operand forms of a delegate operation to one list: nothing or nil is an empty list, a
// plain function is a list of one, and a delegate gives a copy of its own list. Combine and Remove
// can therefore change what they get without touching the delegate it came from.
std::vector<LuaFunctionRef> InvocationList(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return {};
    if (lua_isfunction(L, index)) return {LuaFunctionRef::FromStack(L, index)};
    if (Box* box = Binder::ToBox(L, index)) {
        // The cast is tested because a box may hold an object of another class; such a box falls
        // through to the error below, like a number or a string.
        if (auto* d = static_cast<Delegate*>(Binder::CastValue(*box, ClassOf<Delegate>(L)))) return d->functions;
    }
    throw BadArgument(index, Expected(L, index, "function or delegate"));
}

// Delegates made by construction, Combine and Remove come through here, so none of them has an
// empty list; an empty result is a null pointer instead.
DelegatePtr MakeDelegate(std::vector<LuaFunctionRef> functions) {
    return functions.empty() ? nullptr : std::make_shared<Delegate>(Delegate{std::move(functions)});
}

// Reads its operands from stack positions 1 and 2, left one first. [a, b] + [a] gives [a, b, a],
// nil + a gives [a], and nil + nil gives null.
DelegatePtr Combine(lua_State* L) {
    std::vector<LuaFunctionRef> functions = InvocationList(L, 1);
    // The right-hand list is a temporary copy, so moving its entries out harms no delegate.
    for (auto& f : InvocationList(L, 2)) functions.push_back(std::move(f));
    return MakeDelegate(std::move(functions));
}

// Takes out the last run of the second operand's functions, as the language library does.
DelegatePtr Remove(lua_State* L) {
    std::vector<LuaFunctionRef> functions = InvocationList(L, 1);
    const std::vector<LuaFunctionRef> removed = InvocationList(L, 2);
    // With nothing to remove, or more to remove than there is, the left operand's functions come
    // back unchanged. The size test also keeps the unsigned subtraction below from wrapping round.
    if (removed.empty() || removed.size() > functions.size()) return MakeDelegate(std::move(functions));
    // Tries the last possible position first and works down to 0; the decrement happens in the
    // test, hence the + 1. For [a, b, a, b] - [a, b], start is set to 3 and the body first runs
    // with 2, where both functions match, so entries 2 and 3 go and [a, b] is left.
    for (std::size_t start = functions.size() - removed.size() + 1; start-- > 0;) {
        bool match = true;
        // The functions must match side by side and in the same order; the first difference ends
        // the comparison for this position. [a, c, b] - [a, b] therefore removes nothing.
        for (std::size_t k = 0; k < removed.size() && match; ++k) match = SameValue(L, functions[start + k], removed[k]);
        if (match) {
            const auto first = functions.begin() + static_cast<std::ptrdiff_t>(start);
            functions.erase(first, first + static_cast<std::ptrdiff_t>(removed.size()));
            // One run is taken out per subtraction, even if an earlier one would match too.
            break;
        }
    }
    return MakeDelegate(std::move(functions));
}

// Calls every function with the arguments; the first result of the last call is the result.
ScriptValue Invoke(lua_State* L, const Delegate& d, const VarArgs& args) {
    // Overwritten by each call in the loop, so results of the earlier functions are dropped.
    std::vector<ScriptValue> results;
    for (const LuaFunctionRef& f : d.functions) {
        // Lua expects the function below its arguments, and a call uses up both, so they are
        // pushed afresh for each function.
        f.Push(L);
        for (const ScriptValue& arg : args.values) arg.Push(L);
        results = ProtectedCall(L, static_cast<int>(args.values.size()));
    }
    // A last function that returns nothing gives an empty ScriptValue, even if an earlier one
    // returned something.
    return results.empty() ? ScriptValue() : results.front();
}

void RegisterDelegate(Binder& binder) {
    // The unnamed ScriptValue parameters only shape the signature: Combine and Remove look at the
    // stack themselves, because an operand may be a function, a delegate or nil. DynamicInvoke and
    // calling the object directly both end in Invoke.
    Define<Delegate>(binder, ClassKind::Class, "System", "Delegate")
        .NewWith([](LuaFunctionRef f) {
            // Checked here because MakeDelegate tests only whether the list is empty, not whether
            // its entries hold a function.
            if (!f) throw platform::ArgumentError("function expected");
            return MakeDelegate({std::move(f)});
        })
        .Function("Combine", [](lua_State* L, ScriptValue, ScriptValue) { return Combine(L); })
        .Function("Remove", [](lua_State* L, ScriptValue, ScriptValue) { return Remove(L); })
        .Method("DynamicInvoke", [](Delegate& d, lua_State* L, VarArgs args) { return Invoke(L, d, args); })
        .Method("GetInvocationList", [](Delegate& d) { return d.functions; })
        .Operator("__add", [](lua_State* L, ScriptValue, ScriptValue) { return Combine(L); })
        .Operator("__sub", [](lua_State* L, ScriptValue, ScriptValue) { return Remove(L); })
        .Operator("__call", [](lua_State* L, const Delegate* d, VarArgs args) { return Invoke(L, Required(d, "delegate"), args); });
}

// Goes through the script's global tostring, so a value's own __tostring takes part. A result that
// is missing or not a string becomes empty text.
std::string ToText(lua_State* L, const ScriptValue& value) {
    lua_getglobal(L, "tostring");
    value.Push(L);
    const std::vector<ScriptValue> results = ProtectedCall(L, 1);
    return results.empty() || !results.front().isString() ? std::string() : results.front().string();
}

// "{0} of {1}" with the arguments' tostring; "{{" and "}}" are braces.
std::string Format(lua_State* L, const std::string& format, const VarArgs& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before items, so "{{0}}" comes out as "{0}" with no argument
        // looked up. A single "}" outside an item matches neither branch and is copied.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{') {
            const std::size_t close = format.find('}', i);
            std::size_t index = 0;
            // An item with no closing brace gets empty digits, so it fails in the same test as
            // "{}".
            const std::string digits = close == std::string::npos ? "" : format.substr(i + 1, close - i - 1);
            // The order of these tests matters: the conversion runs only on text that is non-empty
            // and all digits, and `index` is set within the condition. Signs, spaces and format
            // suffixes such as "{0:x}" are refused, and with two arguments "{2}" is out of range.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
                (index = std::stoul(digits)) >= args.values.size()) {
                throw platform::FormatError("bad format item at " + std::to_string(i) + " in \"" + format + "\"");
            }
            out += ToText(L, args.values[index]);
            // Stops on the closing brace; the loop's own increment then steps past it.
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsBlank(const std::optional<std::string>& text) {
    // Finding no other character covers empty text as well as text made up of these six
    // characters. Other Unicode spaces count as content.
    return !text || text->find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

void RegisterString(Binder& binder) {
    // An empty tag that gives the static class a C++ type to be registered under; no object of it
    // is made here.
    struct String {};
    Define<String>(binder, ClassKind::StaticClass, "System", "String")
        .Function("IsNullOrEmpty", [](std::optional<std::string> text) { return !text || text->empty(); })
        .Function("IsNullOrWhiteSpace", &IsBlank)
        .Function("Format", [](lua_State* L, std::string format, VarArgs args) { return Format(L, format, args); })
        .Function("Join", [](std::string separator, std::vector<std::string> parts) {
            std::string joined;
            // The separator goes before each part but the first, so ", " with a, b and c gives "a,
            // b, c", one part stands alone and an empty list gives empty text.
            for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? separator : "") + parts[i];
            return joined;
        })
        .Constant("Empty", std::string());
}

// What a script holds of a registered class.
struct Type {
    // Not owned, so the class description must outlive the Type objects scripts hold. Equality
    // compares this pointer, which makes two Type objects for one class equal.
    const ClassInfo* info;
};

// Passes null on, so a class without a base and a value that is no bound object both give a null
// Type.
std::shared_ptr<Type> TypeOf(const ClassInfo* info) { return info ? std::make_shared<Type>(Type{info}) : nullptr; }

// The enumeration whose table is at `index`.
const ClassInfo& EnumerationAt(lua_State* L, int index) {
    for (const auto& info : Binder::Of(L).classes()) {
        // A class without a table reference has nothing in the registry to compare with.
        if (info->kind != ClassKind::Enumeration || info->classTableRef == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTableRef);
        // Raw equality compares identity without running a metamethod. The push above shifts
        // negative positions, so `index` must be absolute; the callers here pass 1.
        const bool same = lua_rawequal(L, -1, index) != 0;
        // Popped before the result is looked at, so the stack is level whether the function
        // returns or the search goes on.
        lua_pop(L, 1);
        if (same) return *info;
    }
    throw BadArgument(index, Expected(L, index, "enumeration table"));
}

void RegisterTypes(Binder& binder) {
    // IsSubclassOf is false for the class itself and for a null argument; `==` is false as soon as
    // either side is null.
    Define<Type>(binder, ClassKind::Class, "System", "Type")
        .Function("GetType", [](lua_State* L, std::string name) { return TypeOf(Binder::Of(L).RequireByName(name)); })
        .ReadOnly("Name", [](Type& t) { return t.info->name; })
        .ReadOnly("FullName", [](Type& t) { return t.info->fullName(); })
        .ReadOnly("Namespace", [](Type& t) { return t.info->ns; })
        .ReadOnly("BaseType", [](Type& t) { return TypeOf(t.info->base); })
        .ReadOnly("IsEnum", [](Type& t) { return t.info->kind == ClassKind::Enumeration; })
        .Method("IsSubclassOf",
                [](Type& t, const Type* other) { return other && t.info != other->info && t.info->DerivesFrom(other->info); })
        .Operator("__eq", [](const Type* a, const Type* b) { return a && b && a->info == b->info; })
        .Operator("__tostring", [](const Type* t) { return Required(t, "type").info->fullName(); });

    struct Object {};
    // ReferenceEquals compares raw identity, while Equals uses lua_equal and so may run an __eq
    // such as those registered above. Two separate spans of equal length show the difference.
    Define<Object>(binder, ClassKind::StaticClass, "System", "Object")
        .Function("ReferenceEquals", [](lua_State* L, ScriptValue, ScriptValue) { return lua_rawequal(L, 1, 2) != 0; })
        .Function("Equals", [](lua_State* L, ScriptValue, ScriptValue) { return lua_equal(L, 1, 2) != 0; })
        .Function("ToString", [](lua_State* L, ScriptValue value) { return ToText(L, value); })
        .Function("GetType", [](lua_State* L, ScriptValue) {
            // Numbers, strings and other values without a box have no class here, and their type
            // is null.
            Box* box = Binder::ToBox(L, 1);
            return TypeOf(box ? box->cls : nullptr);
        });

    struct Enum {};
    using Values = std::vector<std::pair<std::string, std::int64_t>>;
    // The enumeration table is always the first argument, read from the stack. The spelled-out
    // return type keeps this a reference to the stored list; without it the lambda would return a
    // copy.
    auto values = [](lua_State* L) -> const Values& { return EnumerationAt(L, 1).enumValues; };
    Define<Enum>(binder, ClassKind::StaticClass, "System", "Enum")
        .Function("GetName", [values](lua_State* L, ScriptValue, double value) -> std::optional<std::string> {
            for (const auto& [name, v] : values(L)) {
                // Script numbers are doubles, so the stored integer is converted rather than the
                // argument cut down: 1.5 matches nothing instead of passing for 1. If two names
                // share a value, the first registered wins.
                if (static_cast<double>(v) == value) return name;
            }
            return std::nullopt;
        })
        .Function("GetNames", [values](lua_State* L, ScriptValue) {
            std::vector<std::string> names;
            for (const auto& entry : values(L)) names.push_back(entry.first);
            return names;
        })
        .Function("GetValues", [values](lua_State* L, ScriptValue) {
            std::vector<double> numbers;
            for (const auto& entry : values(L)) numbers.push_back(static_cast<double>(entry.second));
            return numbers;
        })
        .Function("Parse", [values](lua_State* L, ScriptValue, std::string name) {
            for (const auto& [n, v] : values(L)) {
                // The name must match exactly, including case; an unknown one throws, unlike
                // GetName, which returns no value.
                if (n == name) return static_cast<double>(v);
            }
            throw platform::ArgumentError("no value named " + name + " in " + EnumerationAt(L, 1).fullName());
        })
        .Function("IsDefined", [values](lua_State* L, ScriptValue, double value) {
            for (const auto& entry : values(L)) {
                if (static_cast<double>(entry.second) == value) return true;
            }
            return false;
        });
}

}  // namespace

// The System table: the language library's types and the delegate callback
// types host members take.
void RegisterLanguageLibrarySurface(Binder& binder) {
    // Lives to the end of the function, so it spans all the registrations below; a new one belongs
    // after this line.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterTimeSpan(binder);
    RegisterDateTime(binder);
    RegisterCollectionSurface(binder);
    RegisterDelegate(binder);
    RegisterString(binder);
    RegisterTypes(binder);
    DefineCallbackType(binder, "System", "Action_NotiData");
    // The listeners UILuaEvent takes: scripts pass plain functions for them.
    DefineCallbackType(binder, "System", "Action_UILuaEvent");
}

}  // namespace quarnel::binding
