/*
 * Builds ready-made tweens and places them in a caller's sequence. Each Do method creates one
 * tween and passes it to Add, which picks the position and hands the same tween back for further
 * setup. Waits are tweens too: they count down a private number that nothing else reads.
 */
#include "runtime/TweenPack.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace quarnel::runtime {

using platform::Tweens;
using platform::TweenPtr;

void TweenPack::Init() { platform::TweenManager::Init({.recycleTweens = true, .safeMode = true}); }

TweenPtr TweenPack::GetEmptyTween(float emptyValue, float duration) {
    // The getter and setter share ownership of the number, so it lives as long as the tween holds
    // either of them, well after this method returns.
    auto value = std::make_shared<float>(emptyValue);
    TweenPtr wait = Tweens::To([value] { return *value; }, [value](float v) { *value = v; }, 0.0f, duration);
    // Paused so that it does not start running on its own before it is placed in a sequence.
    wait->Pause();
    return wait;
}

TweenPack::SequencePtr TweenPack::GetEmptySequence() {
    SequencePtr sequence = Tweens::CreateSequence();
    sequence->SetAutoKill(true).SetRecyclable(true).Pause();
    // Steps appended later start after this wait: a 2 s move added first runs from 0.1 s to 2.1 s.
    // The sequence is paused, so the caller has to play it.
    sequence->Append(GetEmptyTween(5, 0.1f));
    return sequence;
}

TweenPtr TweenPack::Add(platform::Sequence& seq, TweenPtr step, ETweenAddKind kind) {
    switch (kind) {
        case ETweenAddKind::Append: seq.Append(step); break;
        case ETweenAddKind::Join: seq.Join(step); break;
        // Takes Prepend and also any number outside the enum.
        default: seq.Prepend(step); break;
    }
    return step;
}

TweenPtr TweenPack::DoCountingTime(platform::Sequence& seq, float duration, float emptyValue, ETweenAddKind kind) {
    TweenPtr wait = GetEmptyTween(emptyValue, duration);
    // Join becomes Append, because a wait running alongside the last step would hold up what
    // follows only where it outlasts that step.
    return Add(seq, wait, kind == ETweenAddKind::Prepend ? ETweenAddKind::Prepend : ETweenAddKind::Append);
}

TweenPtr TweenPack::DoLocalMove(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos,
                                float duration, ETweenAddKind kind) {
    return Add(seq, Tweens::DOLocalMove(trans, pos, duration, false), kind);
}

TweenPtr TweenPack::DoMove(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos, float duration,
                           ETweenAddKind kind) {
    return Add(seq, Tweens::DOMove(trans, pos, duration, false), kind);
}

TweenPtr TweenPack::DoRotate(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 eulerAngle,
                             float duration, ETweenAddKind kind) {
    return Add(seq, Tweens::DORotate(trans, eulerAngle, duration, platform::RotateMode::FastBeyond360), kind);
}

TweenPtr TweenPack::DoShake(platform::Sequence& seq, platform::Transform& trans, float duration,
                            platform::Vector3 strength, int vibrato, float randomness, ETweenAddKind kind) {
    return Add(seq, Tweens::DOShakePosition(trans, duration, strength, vibrato, randomness, false, true), kind);
}

TweenPtr TweenPack::DoLookAt(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos,
                             float duration, ETweenAddKind kind) {
    return Add(seq, Tweens::DOLookAt(trans, pos, duration, {0, 1, 0}), kind);
}

}  // namespace quarnel::runtime
