#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {
class Canvas;
class Dropdown;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Text;
class Toggle;
}  // namespace quarnel::platform

namespace quarnel {

class UILuaEvent;
class UIScrollContent;
class UISlider;

// The root component of a script-driven panel: names the panel's widgets for
// the scripts, fills its texts' "@number@" placeholders, runs the panel's
// initialiser, and opens, closes and hides it with optional fade steps. Every
// decision is a script's: the controller only asks and applies.
//
// In panel files each widget list is an array of object paths relative to
// the panel's root ("" for the root, "Body/Title" for a grandchild); a
// component list takes that kind of component from each object.
class UIController final : public platform::ComponentOf<UIController> {
public:
    static constexpr std::string_view kTypeName = "UIController";
    static constexpr std::u16string_view pattern = u"@\\d+@";

    // The scripts, reached through hooks set at start-up by the script
    // surface. Both throw what the script raised.
    // Calls the script function of that dotted name with the panel's root.
    using Initialiser = std::function<void(const std::string& functionName, platform::GameObject& root)>;
    // "string.Get": the text of a number, or nullopt when the script gives no string.
    using TextLookup = std::function<std::optional<std::string>(std::uint32_t number)>;
    static void SetScriptHooks(Initialiser initialiser, TextLookup textLookup);

    // The values a script passed to Open or Close, opaque to the panel.
    using Arguments = std::vector<std::any>;
    // Asked before opening or closing: false vetoes.
    using Question = std::function<bool(const Arguments& args)>;
    using Notice = std::function<void(bool visible)>;
    using FadeStep = std::function<void(float progress)>;

    bool usePreviousStack = false;
    std::vector<platform::Ref<platform::GameObject>> objects;
    std::vector<platform::Ref<platform::Canvas>> canvases;
    std::vector<platform::Ref<platform::Image>> images;
    std::vector<platform::Ref<platform::Text>> texts;
    std::vector<platform::Ref<platform::RawImage>> rawImages;
    std::vector<platform::Ref<platform::InputField>> inputFields;
    std::vector<platform::Ref<platform::Dropdown>> dropdowns;
    std::vector<platform::Ref<UISlider>> sliders;
    std::vector<platform::Ref<UIScrollContent>> scrollContents;
    std::vector<platform::Ref<UILuaEvent>> events;
    std::vector<platform::Ref<platform::Toggle>> toggles;
    Question onOpen;
    Question onClose;
    Notice onHide;
    Notice onVisible;
    float fadeInTime = -1;
    float fadeInDuration = 0;
    FadeStep fadeInFunction;
    float fadeOutTime = -1;
    float fadeOutDuration = 0;
    FadeStep fadeOutFunction;

    bool visible() const { return visible_; }
    platform::Canvas* canvas();
    platform::GameObject* rootObject() const { return gameObject(); }

    // The first present entry whose object has exactly that name, or null.
    platform::GameObject* FindObject(std::string_view name) const;
    platform::Canvas* FindCanvase(std::string_view name) const;
    platform::Image* FindImage(std::string_view name) const;
    platform::Text* FindText(std::string_view name) const;
    platform::RawImage* FindRawImage(std::string_view name) const;
    platform::InputField* FindInputField(std::string_view name) const;
    platform::Dropdown* FindDropdown(std::string_view name) const;
    UISlider* FindSlider(std::string_view name) const;
    UIScrollContent* FindScrollContent(std::string_view name) const;
    UILuaEvent* FindEvent(std::string_view name) const;
    platform::Toggle* FindToggle(std::string_view name) const;

    // Every grouped toggle of that name: its group switched off, then it
    // takes the input focus. Its own state is left.
    void SelectToggle(std::string_view name);
    // Placeholders, then the script function "<root name>.Initialize", then
    // hidden. `scriptName` is not used.
    void Initialize(const std::string& scriptName = {});
    void SetFadeIn(float duration, FadeStep step);
    void SetFadeOut(float duration, FadeStep step);
    // False when onOpen vetoed.
    bool Open(const Arguments& args = {});
    void Close(const Arguments& args = {});
    void Hide(bool value);
    // Images showing "<style>_<rest>" show "<atlasName>_<rest>" from that atlas, when it has it.
    void ChangeStyle(const std::string& atlasName);
    static void RebuilderRectTransfrom(platform::RectTransform& layoutRoot);

    void Update() override;
    void Awake() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    template <class F>
    void ForEachList(F&& visit);
    template <class F>
    void ForEachList(F&& visit) const;
    void ReplacePlaceholders();
    void ApplyActiveState();
    void StepFades();
    void StepFade(float& time, float duration, const FadeStep& step, const char* what, const std::function<void()>& finish);
    bool Ask(const Question& question, const Arguments& args, const char* what) const;

    bool visible_ = false;
    platform::Ref<platform::Canvas> canvas_;
    // Lists read from a panel file, resolved when the panel wakes.
    std::vector<std::pair<std::string, std::vector<std::string>>> pendingPaths_;
};

}  // namespace quarnel
