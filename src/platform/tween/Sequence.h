#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <vector>

namespace quarnel::platform {

// Tweens laid out on a timeline of their own. Append places a tween at the
// current end, Join at the start of the tween added last, Prepend at 0
// after pushing everything else later by its duration, Insert at a given
// time. The sequence's duration is the end of its last step. Added tweens
// leave the global timeline: the sequence drives them (linearly; each keeps
// its own ease) and reads their start values when first reached.
class Sequence : public Tween {
public:
    static std::shared_ptr<Sequence> Create();

    // Throws StateError for a tween already inside a sequence, a killed
    // tween, or the sequence itself.
    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& Prepend(const TweenPtr& tween);
    Sequence& Insert(float atSeconds, const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

protected:
    Sequence() : Tween(0) { SetEase(Ease::Linear); }
    void Render(float seconds) override;

private:
    struct Item {
        float start = 0;
        TweenPtr tween;
        std::function<void()> callback;
        bool reached = false;
        bool finished = false;
    };
    static float Length(const Item& item);
    void Adopt(const TweenPtr& tween);
    void Place(Item item);
    void ShiftAll(float seconds);

    std::vector<Item> items_;
    float lastInsertTime_ = 0;
};

}  // namespace quarnel::platform
