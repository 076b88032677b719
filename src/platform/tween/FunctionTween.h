#pragma once

#include "platform/tween/Tween.h"

#include <functional>

namespace quarnel::platform {

// A tween that drives its value through two functions: `startup` runs the
// first time the tween is shown (to read start values), `apply` gets the
// eased and the linear fraction of one loop.
class FunctionTween : public Tween {
public:
    using Startup = std::function<void()>;
    using Apply = std::function<void(float eased, float linear)>;

    static std::shared_ptr<FunctionTween> Create(float duration, Startup startup, Apply apply);

protected:
    FunctionTween(float duration, Startup startup, Apply apply)
        : Tween(duration), startup_(std::move(startup)), apply_(std::move(apply)) {}
    void Render(float seconds) override;

private:
    Startup startup_;
    Apply apply_;
    bool started_ = false;
};

}  // namespace quarnel::platform
