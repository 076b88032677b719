/*
 * Describes the tween library and the TweenPack helpers to a Binder so that scripts can call them.
 * The entry points at the end each open a subsystem scope and define classes or enums inside it,
 * two of them through the helpers above. Tween is defined first, since Tweener and Sequence name
 * it as their base. The lambdas fill in omitted arguments, check pointers or hand the same object
 * back for chaining, and leave the work to the bound C++ calls.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/scene/Transform.h"
#include "platform/tween/FunctionTween.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "runtime/TweenPack.h"

namespace quarnel::binding {
namespace {

using platform::Sequence;
using platform::Transform;
using platform::Tween;
using runtime::TweenPack;
using Kind = TweenPack::ETweenAddKind;
using SequencePtr = TweenPack::SequencePtr;

// The tween library as scripts drive it: play, pause, kill and chain. The
// setters hand back the tween they were called on, so a sequence stays a
// sequence along a chain.
void RegisterTween(Binder& binder) {
    // Arguments typed std::optional may be left out by a script, and their defaults are chosen
    // here rather than in Tween. Kill without an argument passes false, while Duration without one
    // passes true. Kill's lambda returns nothing, so a chain ends there.
    Define<Tween>(binder, ClassKind::Class, "", "Tween")
        .Method("Play", [](Tween& t) { t.Play(); return SameInstance{}; })
        .Method("Pause", [](Tween& t) { t.Pause(); return SameInstance{}; })
        .Method("Restart", [](Tween& t) { t.Restart(); return SameInstance{}; })
        .Method("Goto", [](Tween& t, float seconds, std::optional<bool> andPlay) {
            // A missing andPlay counts as false, so Goto(2.5) becomes t.Goto(2.5, false), and an
            // explicit value goes through unchanged.
            t.Goto(seconds, andPlay.value_or(false));
            return SameInstance{};
        })
        .Method("Complete", &Tween::Complete)
        .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Method("Duration", [](Tween& t, std::optional<bool> includeLoops) { return t.Duration(includeLoops.value_or(true)); })
        .Method("Elapsed", &Tween::Elapsed)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsActive", &Tween::IsActive)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("Loops", &Tween::loops)
        .Method("SetEase", [](Tween& t, platform::Ease ease) { t.SetEase(ease); return SameInstance{}; })
        .Method("SetDelay", [](Tween& t, float seconds) { t.SetDelay(seconds); return SameInstance{}; })
        .Method("SetLoops", [](Tween& t, int loops, std::optional<platform::LoopType> type) {
            // The count goes through as given and only the type has a default: SetLoops(3) becomes
            // t.SetLoops(3, LoopType::Restart).
            t.SetLoops(loops, type.value_or(platform::LoopType::Restart));
            return SameInstance{};
        })
        .Method("SetAutoKill", [](Tween& t, std::optional<bool> autoKill) {
            // Leaving the argument out means true here, unlike in Goto and Kill, so a bare
            // SetAutoKill() turns the setting on and a script must pass false to turn it off.
            // SetRecyclable follows the same rule.
            t.SetAutoKill(autoKill.value_or(true));
            return SameInstance{};
        })
        .Method("SetRecyclable", [](Tween& t, std::optional<bool> recyclable) {
            t.SetRecyclable(recyclable.value_or(true));
            return SameInstance{};
        })
        .Method("OnComplete", [](Tween& t, std::function<void()> callback) {
            // The callback arrives by value and is moved on, which saves a second copy of the
            // std::function; it must not be used here after the move.
            t.OnComplete(std::move(callback));
            return SameInstance{};
        })
        .Method("OnUpdate", [](Tween& t, std::function<void()> callback) {
            t.OnUpdate(std::move(callback));
            return SameInstance{};
        })
        .Method("OnKill", [](Tween& t, std::function<void()> callback) {
            t.OnKill(std::move(callback));
            return SameInstance{};
        });
    // Tweens of one value; the library's builders hand them out as Tween.
    Define<platform::FunctionTween>(binder, ClassKind::Class, "", "Tweener").Base<Tween>("Tween");
}

// Create is bound as a function and needs no instance; the rest are methods on an existing
// sequence. Each adding method is wrapped in a lambda that returns SameInstance in place of the
// C++ result, so Append followed by Join acts on one sequence. Insert and InsertCallback take the
// position before the tween or callback.
void RegisterSequence(Binder& binder) {
    using platform::TweenPtr;
    Define<Sequence>(binder, ClassKind::Class, "", "Sequence")
        .Base<Tween>("Tween")
        .Function("Create", &Sequence::Create)
        .Method("Append", [](Sequence& s, TweenPtr t) { s.Append(t); return SameInstance{}; })
        .Method("Join", [](Sequence& s, TweenPtr t) { s.Join(t); return SameInstance{}; })
        .Method("Prepend", [](Sequence& s, TweenPtr t) { s.Prepend(t); return SameInstance{}; })
        .Method("Insert", [](Sequence& s, float at, TweenPtr t) { s.Insert(at, t); return SameInstance{}; })
        .Method("AppendInterval", [](Sequence& s, float seconds) { s.AppendInterval(seconds); return SameInstance{}; })
        .Method("PrependInterval", [](Sequence& s, float seconds) { s.PrependInterval(seconds); return SameInstance{}; })
        .Method("AppendCallback", [](Sequence& s, std::function<void()> callback) {
            s.AppendCallback(std::move(callback));
            return SameInstance{};
        })
        .Method("InsertCallback", [](Sequence& s, float at, std::function<void()> callback) {
            s.InsertCallback(at, std::move(callback));
            return SameInstance{};
        });
}

// The library's modes. Ours has no path tweens: PathType and PathMode are
// the scripts' names for them only.
void RegisterTweenModes(Binder& binder) {
    using platform::Ease;
    // The numbers are cast from the library's enum, so a renumbering there carries over by itself.
    // The names are typed by hand, so a new member needs an entry here before scripts can name it.
    DefineEnum(binder, "", "LoopType",
               {{"Restart", static_cast<int>(platform::LoopType::Restart)}, {"Yoyo", static_cast<int>(platform::LoopType::Yoyo)}});
    DefineEnum(binder, "", "RotateMode",
               {{"Fast", static_cast<int>(platform::RotateMode::Fast)},
                {"FastBeyond360", static_cast<int>(platform::RotateMode::FastBeyond360)}});
    // With no library enum to cast from, the numbers are written out, and scripts that keep or
    // compare them depend on these values.
    DefineEnum(binder, "", "PathType", {{"Linear", 0}, {"CatmullRom", 1}});
    DefineEnum(binder, "", "PathMode", {{"Ignore", 0}, {"Full3D", 1}, {"TopDown2D", 2}, {"Sidescroller2D", 3}});
    // Linear, then In, Out and InOut for ten curve families, 31 names in all. Both words of a pair
    // must match, or a script's choice in SetEase would run another curve.
    DefineEnum(binder, "", "Ease",
               {{"Linear", static_cast<int>(Ease::Linear)},         {"InSine", static_cast<int>(Ease::InSine)},
                {"OutSine", static_cast<int>(Ease::OutSine)},       {"InOutSine", static_cast<int>(Ease::InOutSine)},
                {"InQuad", static_cast<int>(Ease::InQuad)},         {"OutQuad", static_cast<int>(Ease::OutQuad)},
                {"InOutQuad", static_cast<int>(Ease::InOutQuad)},   {"InCubic", static_cast<int>(Ease::InCubic)},
                {"OutCubic", static_cast<int>(Ease::OutCubic)},     {"InOutCubic", static_cast<int>(Ease::InOutCubic)},
                {"InQuart", static_cast<int>(Ease::InQuart)},       {"OutQuart", static_cast<int>(Ease::OutQuart)},
                {"InOutQuart", static_cast<int>(Ease::InOutQuart)}, {"InQuint", static_cast<int>(Ease::InQuint)},
                {"OutQuint", static_cast<int>(Ease::OutQuint)},     {"InOutQuint", static_cast<int>(Ease::InOutQuint)},
                {"InExpo", static_cast<int>(Ease::InExpo)},         {"OutExpo", static_cast<int>(Ease::OutExpo)},
                {"InOutExpo", static_cast<int>(Ease::InOutExpo)},   {"InCirc", static_cast<int>(Ease::InCirc)},
                {"OutCirc", static_cast<int>(Ease::OutCirc)},       {"InOutCirc", static_cast<int>(Ease::InOutCirc)},
                {"InElastic", static_cast<int>(Ease::InElastic)},   {"OutElastic", static_cast<int>(Ease::OutElastic)},
                {"InOutElastic", static_cast<int>(Ease::InOutElastic)}, {"InBack", static_cast<int>(Ease::InBack)},
                {"OutBack", static_cast<int>(Ease::OutBack)},       {"InOutBack", static_cast<int>(Ease::InOutBack)},
                {"InBounce", static_cast<int>(Ease::InBounce)},     {"OutBounce", static_cast<int>(Ease::OutBounce)},
                {"InOutBounce", static_cast<int>(Ease::InOutBounce)}});
}

// Functions that act on a sequence pass it, and the transform where there is one, through Required
// with the argument's name before TweenPack sees them. The other arguments go on as given, with
// the add kind last.
void RegisterTweenPack(Binder& binder) {
    Define<TweenPack>(binder, ClassKind::StaticClass, "", "TweenPack")
        .Function("Init", &TweenPack::Init)
        .Function("GetEmptyTween", &TweenPack::GetEmptyTween)
        .Function("GetEmptySequence", &TweenPack::GetEmptySequence)
        .Function("DoCountingTime", [](SequencePtr seq, float duration, float emptyValue, Kind kind) {
            return TweenPack::DoCountingTime(Required(seq, "sequence"), duration, emptyValue, kind);
        })
        .Function("DoLocalMove", [](SequencePtr seq, Transform* trans, platform::Vector3 pos, float duration, Kind kind) {
            // C++ does not fix the order in which a call's arguments are evaluated, so when both
            // pointers are unusable nothing may depend on which Required runs first.
            return TweenPack::DoLocalMove(Required(seq, "sequence"), Required(trans, "transform"), pos, duration, kind);
        })
        .Function("DoMove", [](SequencePtr seq, Transform* trans, platform::Vector3 pos, float duration, Kind kind) {
            return TweenPack::DoMove(Required(seq, "sequence"), Required(trans, "transform"), pos, duration, kind);
        })
        .Function("DoRotate", [](SequencePtr seq, Transform* trans, platform::Vector3 euler, float duration, Kind kind) {
            return TweenPack::DoRotate(Required(seq, "sequence"), Required(trans, "transform"), euler, duration, kind);
        })
        .Function("DoShake", [](SequencePtr seq, Transform* trans, float duration, platform::Vector3 strength, int vibrato,
                                float randomness, Kind kind) {
            // The duration comes before the strength here, whereas the moves and DoRotate take
            // their vector first; scripts must follow the order of the lambda's parameters.
            return TweenPack::DoShake(Required(seq, "sequence"), Required(trans, "transform"), duration, strength, vibrato, randomness,
                                      kind);
        })
        .Function("DoLookAt", [](SequencePtr seq, Transform* trans, platform::Vector3 pos, float duration, Kind kind) {
            return TweenPack::DoLookAt(Required(seq, "sequence"), Required(trans, "transform"), pos, duration, kind);
        });
}

}  // namespace

void RegisterTweenLibrarySurface(Binder& binder) {
    // The scope must be a named local. An unnamed temporary would end with this statement, before
    // the calls below had defined anything.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterTween(binder);
    RegisterSequence(binder);
    RegisterTweenModes(binder);
}

void RegisterTweenSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kRuntimeUtilities);
    RegisterTweenPack(binder);
}

// The add kind and the scripts' vocabulary for scripted scenes.
void RegisterTweenPackEnums(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kRuntimeUtilities);
    DefineEnum(binder, "TweenPack", "ETweenTargetKind",
               {{"None", 0}, {"SelfPlayer", 1}, {"Npc", 2}, {"Camera", 3}, {"Door", 4}, {"Ground", 5}});
    // The numbering starts at 1, so 0 has no name here, while in the enums around it 0 is None.
    // The TweenPack functions take this kind as their last argument, so the literals have to agree
    // with TweenPack::ETweenAddKind.
    DefineEnum(binder, "TweenPack", "ETweenAddKind", {{"Append", 1}, {"Join", 2}, {"Prepend", 3}});
    DefineEnum(binder, "TweenPack", "ETweenActionKind",
               {{"None", 0}, {"Move", 1}, {"Rotate", 2}, {"LookAt", 3}, {"Shake", 4}, {"Empty", 5}});
    DefineEnum(binder, "TweenPack", "ETweenActionCustomKind",
               {{"None", 0}, {"Talk", 1}, {"Visible", 2}, {"PathMove", 3}, {"Position", 4}, {"Emoji", 5}});
}

}  // namespace quarnel::binding
