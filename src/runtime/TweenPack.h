#pragma once

#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"

#include <memory>

namespace quarnel::platform {
class Transform;
}

namespace quarnel::runtime {

// Preset steps for scripted scenes: each Do* builds one tween and adds it to
// a sequence after everything (Append), alongside the step added last (Join)
// or before everything (any other kind).
class TweenPack {
public:
    TweenPack() = delete;

    enum class ETweenAddKind { Append = 1, Join = 2, Prepend = 3 };
    // Vocabulary the scripts describe their scenes with; the host reads none of it.
    enum class ETweenTargetKind { None = 0, SelfPlayer = 1, Npc = 2, Camera = 3, Door = 4, Ground = 5 };
    enum class ETweenActionKind { None = 0, Move = 1, Rotate = 2, LookAt = 3, Shake = 4, Empty = 5 };
    enum class ETweenActionCustomKind { None = 0, Talk = 1, Visible = 2, PathMove = 3, Position = 4, Emoji = 5 };

    using SequencePtr = std::shared_ptr<platform::Sequence>;

    // Switches on recycling and safe mode of the tween library, once.
    static void Init();
    // A paused wait of `duration` seconds (a private number tweened from emptyValue to 0).
    static platform::TweenPtr GetEmptyTween(float emptyValue, float duration);
    // Paused, auto-killed, recyclable, and already holding a 0.1 s wait.
    static SequencePtr GetEmptySequence();

    // A wait; Prepend prepends it, every other kind appends it.
    static platform::TweenPtr DoCountingTime(platform::Sequence& seq, float duration, float emptyValue,
                                             ETweenAddKind kind);
    static platform::TweenPtr DoLocalMove(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos,
                                          float duration, ETweenAddKind kind);
    static platform::TweenPtr DoMove(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos,
                                     float duration, ETweenAddKind kind);
    // Turns through the whole angle difference, past 360 degrees if need be.
    static platform::TweenPtr DoRotate(platform::Sequence& seq, platform::Transform& trans,
                                       platform::Vector3 eulerAngle, float duration, ETweenAddKind kind);
    static platform::TweenPtr DoShake(platform::Sequence& seq, platform::Transform& trans, float duration,
                                      platform::Vector3 strength, int vibrato, float randomness, ETweenAddKind kind);
    // Faces `pos` with world up as up.
    static platform::TweenPtr DoLookAt(platform::Sequence& seq, platform::Transform& trans, platform::Vector3 pos,
                                       float duration, ETweenAddKind kind);

private:
    static platform::TweenPtr Add(platform::Sequence& seq, platform::TweenPtr step, ETweenAddKind kind);
};

}  // namespace quarnel::runtime
