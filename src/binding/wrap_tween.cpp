#include "binder/ClassBuilder.h"
#include "binding/Surface.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Sequence.h"
#include "runtime/TweenPack.h"

namespace quarnel::binding {
namespace {

using platform::Sequence;
using platform::Transform;
using platform::Tween;
using runtime::TweenPack;
using Kind = TweenPack::ETweenAddKind;
using SequencePtr = TweenPack::SequencePtr;

// The tween library as scripts drive it: play, pause, kill and chain.
void RegisterTween(Binder& binder) {
    Define<Tween>(binder, ClassKind::Class, "", "Tween")
        .Method("Play", [](Tween& t) { t.Play(); })
        .Method("Pause", [](Tween& t) { t.Pause(); })
        .Method("Restart", [](Tween& t) { t.Restart(); })
        .Method("Goto", [](Tween& t, float seconds, std::optional<bool> andPlay) { t.Goto(seconds, andPlay.value_or(false)); })
        .Method("Complete", &Tween::Complete)
        .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Method("Duration", [](Tween& t, std::optional<bool> includeLoops) { return t.Duration(includeLoops.value_or(true)); })
        .Method("Elapsed", &Tween::Elapsed)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsActive", &Tween::IsActive)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("SetDelay", [](Tween& t, float seconds) { t.SetDelay(seconds); })
        .Method("SetLoops", [](Tween& t, int loops) { t.SetLoops(loops); })
        .Method("SetAutoKill", [](Tween& t, bool autoKill) { t.SetAutoKill(autoKill); })
        .Method("OnComplete", [](Tween& t, std::function<void()> callback) { t.OnComplete(std::move(callback)); })
        .Method("OnKill", [](Tween& t, std::function<void()> callback) { t.OnKill(std::move(callback)); });
}

void RegisterSequence(Binder& binder) {
    Define<Sequence>(binder, ClassKind::Class, "", "Sequence")
        .Base<Tween>("Tween")
        .Function("Create", &Sequence::Create)
        .Method("Append", [](Sequence& s, platform::TweenPtr t) { s.Append(t); })
        .Method("Join", [](Sequence& s, platform::TweenPtr t) { s.Join(t); })
        .Method("Prepend", [](Sequence& s, platform::TweenPtr t) { s.Prepend(t); })
        .Method("Insert", [](Sequence& s, float at, platform::TweenPtr t) { s.Insert(at, t); })
        .Method("AppendInterval", [](Sequence& s, float seconds) { s.AppendInterval(seconds); })
        .Method("PrependInterval", [](Sequence& s, float seconds) { s.PrependInterval(seconds); })
        .Method("AppendCallback", [](Sequence& s, std::function<void()> callback) { s.AppendCallback(std::move(callback)); });
}

void RegisterTweenPack(Binder& binder) {
    Define<TweenPack>(binder, ClassKind::StaticClass, "", "TweenPack")
        .Function("Init", &TweenPack::Init)
        .Function("GetEmptyTween", &TweenPack::GetEmptyTween)
        .Function("GetEmptySequence", &TweenPack::GetEmptySequence)
        .Function("DoCountingTime", [](SequencePtr seq, float duration, float emptyValue, Kind kind) {
            return TweenPack::DoCountingTime(Required(seq, "sequence"), duration, emptyValue, kind);
        })
        .Function("DoLocalMove", [](SequencePtr seq, Transform* trans, platform::Vector3 pos, float duration, Kind kind) {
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
            return TweenPack::DoShake(Required(seq, "sequence"), Required(trans, "transform"), duration, strength, vibrato, randomness,
                                      kind);
        })
        .Function("DoLookAt", [](SequencePtr seq, Transform* trans, platform::Vector3 pos, float duration, Kind kind) {
            return TweenPack::DoLookAt(Required(seq, "sequence"), Required(trans, "transform"), pos, duration, kind);
        });
}

}  // namespace

void RegisterTweenLibrarySurface(Binder& binder) {
    RegisterTween(binder);
    RegisterSequence(binder);
}

void RegisterTweenSurface(Binder& binder) { RegisterTweenPack(binder); }

// The add kind and the scripts' vocabulary for scripted scenes.
void RegisterTweenPackEnums(Binder& binder) {
    DefineEnum(binder, "TweenPack", "ETweenTargetKind",
               {{"None", 0}, {"SelfPlayer", 1}, {"Npc", 2}, {"Camera", 3}, {"Door", 4}, {"Ground", 5}});
    DefineEnum(binder, "TweenPack", "ETweenAddKind", {{"Append", 1}, {"Join", 2}, {"Prepend", 3}});
    DefineEnum(binder, "TweenPack", "ETweenActionKind",
               {{"None", 0}, {"Move", 1}, {"Rotate", 2}, {"LookAt", 3}, {"Shake", 4}, {"Empty", 5}});
    DefineEnum(binder, "TweenPack", "ETweenActionCustomKind",
               {{"None", 0}, {"Talk", 1}, {"Visible", 2}, {"PathMove", 3}, {"Position", 4}, {"Emoji", 5}});
}

}  // namespace quarnel::binding
