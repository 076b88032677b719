#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quarnel::platform {
class GameObject;
}

namespace quarnel {

// An expandable tab list: rows cloned from one template stacked along an
// axis, each of which may hold a nested group (its sub-list). Showing a
// sub-list unfolds it from flat to full size, folds the sibling sub-list
// that was open and slides the rows after it by the unfolding amount, all
// over `duration` seconds of game time; a scroll view holding the outer
// group follows so that the opened row stays in view.
class UIScaleTabGroup final : public platform::ComponentOf<UIScaleTabGroup> {
public:
    static constexpr std::string_view kTypeName = "UIScaleTabGroup";
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Axis increaseDirect = Axis::Vertical;
    float duration = 0.5f;
    // Before the first row and after the last, per axis.
    platform::Vector2 padding;
    // The row template; also row 0.
    platform::Ref<platform::RectTransform> baseObject;

    // Rows below `count` are shown, the others hidden and kept; returns every
    // row. The group itself folds at once.
    std::vector<platform::GameObject*> SetTabCount(int count);
    // Unfolds this group and folds its open sibling, animated.
    void Show();
    // The end state of Show at once.
    void ShowDirect();

    bool active() const { return active_; }
    const std::vector<platform::Ref<platform::GameObject>>& objects() const { return objects_; }

    void Awake() override;
    // Runs the fold and slide animations.
    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

private:
    void AdoptTemplate();
    void Open(bool animated);
    void StartFold(bool animated);
    void Fold(float progress);
    void LayOut(float progress);
    void FollowRow(float start, float direction);
    platform::RectTransform& rectTransform() const;
    float Along(platform::Vector2 v) const { return increaseDirect == Axis::Vertical ? v.y : v.x; }
    float Progress(double startTime) const;
    bool Finished(double startTime) const;

    platform::Vector2 objectSize_;
    std::vector<platform::Ref<platform::GameObject>> objects_;
    int currentCount_ = 0;
    bool active_ = false;
    // Start times of the running fold and slide, in game time.
    std::optional<double> activeStartTime_;
    std::optional<double> offsetStartTime_;
    int showOffsetIndex_ = -1;
    platform::Vector2 showOffsetSize_;
    int hideOffsetIndex_ = -1;
    platform::Vector2 hideOffsetSize_;
    platform::Vector2 scrollRectSize_;
};

}  // namespace quarnel
