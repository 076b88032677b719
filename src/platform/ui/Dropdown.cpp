/*
 * Keeps a selected option index in step with its caption and opens a temporary list to change it.
 * Show puts a full-size blocker under the root canvas, copies the template next to itself and
 * fills the copy with one row per option. Picking a row sets the value and then hides the list; a
 * tap on the blocker or a cancel only hides it. Hide removes both temporary objects and reports
 * the current value.
 */
#include "platform/ui/Dropdown.h"

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

// Closes the dropdown's list when the space around it is tapped.
class DropdownBlocker : public ComponentOf<DropdownBlocker>, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "DropdownBlocker";
    // The blocker lives under the root canvas rather than under the dropdown, so the owner is
    // checked before use.
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner.get()) d->Hide();
    }
};

// In the running engine's scene the object is switched off at once and handed to the engine,
// because Hide can be called from a click on the very object being removed. In any other scene it
// is destroyed directly.
void DestroyLater(GameObject* object) {
    if (!object) return;
    if (Engine* engine = Engine::Current(); engine && object->scene() == &engine->scene()) {
        object->SetActive(false);
        engine->Destroy(*object);
    } else {
        object->scene()->DestroyImmediate(*object);
    }
}

void Stretch(RectTransform& rt) {
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {};
    rt.anchoredPosition = {};
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Written directly rather than through Set, so onValueChanged is not raised.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An index outside the options shows an empty caption and switches the image off, as does an
    // option without a sprite for the image.
    const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* caption = captionText.get()) caption->setText(shown ? shown->text : std::string());
    if (Image* image = captionImage.get()) {
        image->setSprite(shown ? shown->image : nullptr);
        image->setEnabled(shown && shown->image);
    }
}

void Dropdown::Set(int value, bool sendCallback) {
    // With three options a request for 7 selects index 2. An unchanged index or an empty list
    // returns without a refresh or callback.
    int clamped = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    if (clamped == value_ || options.empty()) return;
    value_ = clamped;
    RefreshShownValue();
    if (sendCallback) onValueChanged.Invoke(value_);
}

GameObject& Dropdown::CreateBlocker(GameObject& canvasObject) {
    GameObject& blocker = gameObject()->scene()->CreateObject("Blocker", &canvasObject);
    Stretch(blocker.UseRectTransform());
    auto* canvas = blocker.AddComponent<Canvas>();
    canvas->overrideSorting = true;
    // One below the list, so the rows stay above the blocker while it covers the rest. Its image
    // has alpha 0 and is not seen.
    canvas->sortingOrder = kListSortingOrder - 1;
    blocker.AddComponent<Image>()->setColor({0, 0, 0, 0});
    blocker.AddComponent<DropdownBlocker>()->owner = this;
    return blocker;
}

void Dropdown::FillItems(GameObject& list) {
    // The first Toggle found in the copied list serves as the model for the rows; without one the
    // list stays as copied.
    auto* itemToggle = list.GetComponentInChildren<Toggle>();
    if (!itemToggle) return;
    GameObject& itemTemplate = *itemToggle->gameObject();
    GameObject* content = itemTemplate.parent();
    auto& itemRect = dynamic_cast<RectTransform&>(itemTemplate.transform());
    float itemHeight = itemRect.rect().height;
    Scene& scene = *gameObject()->scene();
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        GameObject& item = scene.Instantiate(itemTemplate, content);
        item.setName("Item " + std::to_string(i) + ": " + options[i].text);
        auto& rt = dynamic_cast<RectTransform&>(item.transform());
        // Rows run downwards from the model's position: with height 20 and a model at y -10, row 2
        // lands at -50, and three rows make the content 60 high.
        rt.anchoredPosition = {itemRect.anchoredPosition.x, itemRect.anchoredPosition.y - itemHeight * static_cast<float>(i)};
        if (Text* t = itemText.get()) {
            // itemText refers to one fixed object, not to this row's copy, so the row's own label
            // is looked up by that object's name.
            GameObject* found = item.name() == t->gameObject()->name() ? &item : item.FindDescendant(t->gameObject()->name());
            if (Text* label = found ? found->GetComponent<Text>() : nullptr) label->setText(options[i].text);
        }
        if (Image* img = itemImage.get()) {
            GameObject* found = item.FindDescendant(img->gameObject()->name());
            if (Image* picture = found ? found->GetComponent<Image>() : nullptr) {
                picture->setSprite(options[i].image);
                picture->setEnabled(options[i].image != nullptr);
            }
        }
        auto* toggle = item.GetComponent<Toggle>();
        toggle->setGroup(nullptr);
        toggle->SetIsOnWithoutNotify(i == value_);
        toggle->onValueChanged.RemoveAllListeners();
        // The toggle's new state is ignored, since tapping the selected row turns it off and must
        // still close the list. The value is set before Hide, so onListClosed reports the new
        // choice.
        toggle->onValueChanged.AddListener([this, i](bool) {
            setValue(i);
            Hide();
        });
    }
    if (auto* contentRect = content ? dynamic_cast<RectTransform*>(&content->transform()) : nullptr) {
        contentRect->sizeDelta.y = itemHeight * static_cast<float>(options.size());
    }
    // Switched off only after the loop, because the rows are copied from it.
    itemTemplate.SetActive(false);
}

void Dropdown::Show() {
    RectTransform* templ = templateRect.get();
    if (IsExpanded() || !templ || options.empty() || !IsInteractable()) return;
    Canvas* own = nullptr;
    // Takes the nearest canvas, starting with the dropdown's own object; with none above there is
    // nowhere to put the list.
    for (GameObject* o = gameObject(); o && !own; o = o->parent()) own = o->GetComponent<Canvas>();
    if (!own) return;
    GameObject& canvasObject = *own->rootCanvas()->gameObject();
    blocker_ = &CreateBlocker(canvasObject);
    GameObject& list = gameObject()->scene()->Instantiate(*templ->gameObject(), templ->gameObject()->parent());
    list.setName("Dropdown List");
    auto* canvas = list.AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kListSortingOrder;
    // The template may be kept inactive, so the copy is switched on explicitly.
    list.SetActive(true);
    FillItems(list);
    list_ = &list;
}

void Dropdown::Hide() {
    if (!IsExpanded()) return;
    DestroyLater(list_.get());
    DestroyLater(blocker_.get());
    // Cleared before the callback, so listeners no longer find the old list here. The callback
    // comes on each close, even when the value did not change.
    list_ = nullptr;
    blocker_ = nullptr;
    onListClosed.Invoke(value_);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::RemapReferences(const ReferenceMap& map) {
    // The base class remaps its own references first; a new Ref field that should follow the map
    // needs its own line below.
    Selectable::RemapReferences(map);
    RemapRef(map, templateRect);
    RemapRef(map, captionText);
    RemapRef(map, captionImage);
    RemapRef(map, itemText);
    RemapRef(map, itemImage);
}

}  // namespace quarnel::platform
