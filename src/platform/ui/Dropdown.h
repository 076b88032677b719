#pragma once

#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace quarnel::platform {

// A button that opens a pop-up list of options. The list is a copy of the
// authored, inactive `templateRect`, which holds one Toggle item; the item
// is copied once per option (its `itemText` / `itemImage` objects, found by
// name in the copy, show the option) and stacked downwards. A full-screen
// blocker behind the list closes it when tapped. Choosing an item sets the
// value and closes the list; onListClosed then reports the value, whether
// a choice was made or not.
class Dropdown : public ComponentOf<Dropdown, Selectable>,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    static constexpr std::string_view kTypeName = "Dropdown";
    static constexpr int kListSortingOrder = 30000;

    struct OptionData {
        std::string text;
        SpritePtr image;
    };

    Ref<RectTransform> templateRect;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    std::vector<OptionData> options;
    Signal<int> onValueChanged;
    Signal<int> onListClosed;

    int value() const { return value_; }
    // Clamped to the options; notifies only on a change.
    void setValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.get() != nullptr; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void RemapReferences(const ReferenceMap& map) override;
    void Start() override { RefreshShownValue(); }

private:
    void Set(int value, bool sendCallback);
    GameObject& CreateBlocker(GameObject& canvasObject);
    void FillItems(GameObject& list);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace quarnel::platform
