#include "binder/ClassBuilder.h"
#include "binding/Surface.h"
#include "script/TimeSpan.h"

namespace quarnel::binding {
namespace {

// The language library's time span, as far as the helper API takes one.
void RegisterTimeSpan(Binder& binder) {
    auto make = [](TimeSpan span) { return std::make_shared<TimeSpan>(span); };
    Define<TimeSpan>(binder, ClassKind::Class, "System", "TimeSpan")
        .NewWith([make](double ticks) { return make({static_cast<std::int64_t>(ticks)}); })
        .NewWith([make](int hours, int minutes, int seconds) { return make(TimeSpan::FromParts(0, hours, minutes, seconds)); })
        .NewWith([make](int days, int hours, int minutes, int seconds) {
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
        .ReadOnly("TotalDays", &TimeSpan::TotalDays);
}

}  // namespace

// The System table: the language library's types and the delegate callback
// types host members take.
void RegisterLanguageLibrarySurface(Binder& binder) {
    RegisterTimeSpan(binder);
    DefineCallbackType(binder, "System", "Action_NotiData");
    // The listeners UILuaEvent takes: scripts pass plain functions for them.
    DefineCallbackType(binder, "System", "Action_UILuaEvent");
}

}  // namespace quarnel::binding
