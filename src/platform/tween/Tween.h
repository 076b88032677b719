#pragma once

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>

namespace quarnel::platform {

class Sequence;

enum class LoopType { Restart = 0, Yoyo = 1 };

// A timed animation on the tween timeline. Tweens play from the next frame
// on unless paused right after creation; a completed tween is killed (and
// leaves the timeline) unless auto-kill is off. A tween whose target was
// destroyed is killed quietly. Inside a sequence the sequence drives it.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Seconds of one loop; with includeLoops, of all loops (infinite loops
    // count as one).
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return position_; }
    float delay() const { return delay_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return complete_; }
    bool isNested() const { return nested_; }

    Tween& Play();
    Tween& Pause();
    Tween& Restart();
    // Jumps to `seconds` into the tween (delay excluded).
    Tween& Goto(float seconds, bool andPlay = false);
    // Jumps to the end, runs the completion (and the kill when auto-killed).
    void Complete();
    // Leaves the timeline; with complete, jumps to the end first.
    void Kill(bool complete = false);

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // -1 loops forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill);
    // A recyclable tween's object may be reused for a new tween of its kind
    // once it is killed and no handle to it is left (recycling switched on).
    Tween& SetRecyclable(bool recyclable);
    // Kills the tween quietly once `target` is gone.
    Tween& SetTarget(Object* target);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    bool autoKill() const { return autoKill_; }

    // Timeline step: advances a playing top-level tween by `seconds`.
    void Advance(float seconds);

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Shows the state `seconds` into one loop (0..Duration(false)).
    virtual void Render(float seconds) = 0;
    bool TargetGone() const;
    void setDuration(float seconds) { duration_ = seconds; }
    // Back to the state of a new tween of this duration (for reuse).
    void ResetState(float duration);

private:
    friend class Sequence;
    void GotoPosition(float position);
    void Finish();

    float duration_;
    float delay_ = 0;
    float delayElapsed_ = 0;
    float position_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool playing_ = true;
    bool killed_ = false;
    bool complete_ = false;
    bool autoKill_ = true;
    bool recyclable_ = false;
    bool nested_ = false;
    bool hasTarget_ = false;
    Ref<Object> target_;
    std::function<void()> onComplete_, onUpdate_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace quarnel::platform
