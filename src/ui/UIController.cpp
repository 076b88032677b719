/*
 * Runs a UI panel: holds named lists of its objects and widgets, and opens, closes and fades it
 * for scripts. ReadFields only stores object paths, which Awake turns into references that the
 * Find methods search by object name. Initialize fills in the text placeholders, runs the script
 * initialiser and leaves the panel hidden. Open and Close change visible_ after asking their
 * question, and ApplyActiveState carries it over to the object. A fade starts in Open or Close and
 * goes on in Update until its time is set back to -1.
 */
#include "ui/UIController.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Regex16.h"
#include "platform/core/Utf8.h"
#include "platform/engine/Time.h"
#include "platform/scene/JsonFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RefRemap.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/AtlasSprites.h"
#include "ui/UILuaEvent.h"
#include "ui/UIScrollContent.h"
#include "ui/UISlider.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace quarnel {
namespace {

using namespace platform;

// One pair of functions shared by all controllers. Either may be empty, so both are tested before
// a call.
struct ScriptHooks {
    UIController::Initialiser initialiser;
    UIController::TextLookup textLookup;
};

// Created on first use, so the hooks can be set at any point of start-up.
ScriptHooks& Hooks() {
    static ScriptHooks hooks;
    return hooks;
}

template <class T>
GameObject* ObjectOf(T* entry) {
    // Lets the same search and save code serve the object list, whose entries are the objects
    // themselves, and the component lists. Null passes through as null, which WriteFields needs
    // for entries that are gone.
    if constexpr (std::is_same_v<T, GameObject>) {
        return entry;
    } else {
        return entry ? entry->gameObject() : nullptr;
    }
}

template <class T>
T* FindIn(const std::vector<Ref<T>>& list, std::string_view name) {
    // The first live match wins; with two entries of one name the second can't be reached this
    // way.
    for (const Ref<T>& entry : list) {
        T* live = entry.get();
        if (live && ObjectOf(live)->name() == name) return live;
    }
    return nullptr;
}

// Depth first, this object included, inactive ones too.
template <class T, class F>
void ForEachInTree(GameObject& object, F&& visit) {
    for (T* c : object.GetComponents<T>()) visit(*c);
    for (const auto& child : object.children()) ForEachInTree<T>(*child, visit);
}

// Only ASCII digits up to 4294967295 parse; \d also takes other scripts' digits.
std::optional<std::uint32_t> ParseTextNumber(std::u16string_view digits) {
    const std::string text = Utf16ToUtf8(digits);
    std::uint32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

void UIController::SetScriptHooks(Initialiser initialiser, TextLookup textLookup) {
    Hooks() = {std::move(initialiser), std::move(textLookup)};
}

template <class F>
void UIController::ForEachList(F&& visit) {
    // These keys are the field names in saved files, and Awake matches stored paths by them.
    // Reading, resolving, writing and remapping all go through this table, so a new list needs
    // only its line here.
    visit("objects", objects);
    visit("canvases", canvases);
    visit("images", images);
    visit("texts", texts);
    visit("rawImages", rawImages);
    visit("inputFields", inputFields);
    visit("dropdowns", dropdowns);
    visit("sliders", sliders);
    visit("scrollContents", scrollContents);
    visit("events", events);
    visit("toggles", toggles);
}

template <class F>
void UIController::ForEachList(F&& visit) const {
    // The cast only reuses the table above: the visitor is handed each list as const.
    const_cast<UIController*>(this)->ForEachList([&](const char* key, const auto& list) { visit(key, list); });
}

Canvas* UIController::canvas() {
    // Looked up on first use and then kept. While none is found, the next call looks again.
    if (!canvas_) canvas_ = gameObject()->GetComponent<Canvas>();
    return canvas_.get();
}

GameObject* UIController::FindObject(std::string_view name) const { return FindIn(objects, name); }
Canvas* UIController::FindCanvase(std::string_view name) const { return FindIn(canvases, name); }
Image* UIController::FindImage(std::string_view name) const { return FindIn(images, name); }
Text* UIController::FindText(std::string_view name) const { return FindIn(texts, name); }
RawImage* UIController::FindRawImage(std::string_view name) const { return FindIn(rawImages, name); }
InputField* UIController::FindInputField(std::string_view name) const { return FindIn(inputFields, name); }
Dropdown* UIController::FindDropdown(std::string_view name) const { return FindIn(dropdowns, name); }
UISlider* UIController::FindSlider(std::string_view name) const { return FindIn(sliders, name); }
UIScrollContent* UIController::FindScrollContent(std::string_view name) const { return FindIn(scrollContents, name); }
UILuaEvent* UIController::FindEvent(std::string_view name) const { return FindIn(events, name); }
Toggle* UIController::FindToggle(std::string_view name) const { return FindIn(toggles, name); }

void UIController::SelectToggle(std::string_view name) {
    for (const Ref<Toggle>& entry : toggles) {
        Toggle* toggle = entry.get();
        // Goes through the whole list, unlike FindToggle, so each toggle of that name with a group
        // is handled and the last one ends up selected.
        if (!toggle || toggle->gameObject()->name() != name || !toggle->group()) continue;
        toggle->group()->SetAllTogglesOff(true);
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(toggle->gameObject());
    }
}

// What "string.Get" raises reaches the caller: the initialiser is not run.
void UIController::ReplacePlaceholders() {
    // Compiled once, on the first call, and shared by all panels.
    static const Regex16 placeholder(pattern);
    ForEachInTree<Text>(*gameObject(), [&](Text& text) {
        const std::u16string units = Utf8ToUtf16(text.text());
        // Texts without a placeholder are left alone, with no setText call.
        if (!placeholder.Search(units)) return;
        const std::u16string replaced = placeholder.ReplaceAll(units, [](const Regex16::Match& match) {
            // Drops the first and last unit of the match, so a match of five units leaves the
            // three in the middle as the number.
            const auto number = ParseTextNumber(std::u16string_view(match.groups[0]).substr(1, match.groups[0].size() - 2));
            // A number that doesn't parse, a missing lookup or an unknown id all turn the
            // placeholder into nothing.
            if (!number || !Hooks().textLookup) return std::u16string();
            const std::optional<std::string> found = Hooks().textLookup(*number);
            return found ? Utf8ToUtf16(*found) : std::u16string();
        });
        text.setText(Utf16ToUtf8(replaced));
    });
}

void UIController::Initialize(const std::string&) {
    ReplacePlaceholders();
    // For an object named "Shop" the script function is "Shop.Initialize".
    const std::string function = gameObject()->name() + ".Initialize";
    try {
        if (Hooks().initialiser) Hooks().initialiser(function, *gameObject());
    } catch (const std::exception& e) {
        Log::Error("UIController " + function + " failed: " + e.what());
    }
    // Reached even when the initialiser throws a standard exception, so the panel still starts
    // hidden and onVisible still hears false.
    visible_ = false;
    ApplyActiveState();
}

void UIController::SetFadeIn(float duration, FadeStep step) {
    // A duration of zero or less, or an empty step function, means no fade.
    fadeInDuration = duration;
    fadeInFunction = std::move(step);
}

void UIController::SetFadeOut(float duration, FadeStep step) {
    fadeOutDuration = duration;
    fadeOutFunction = std::move(step);
}

// A script error is logged and counts as no objection.
bool UIController::Ask(const Question& question, const Arguments& args, const char* what) const {
    if (!question) return true;
    try {
        return question(args);
    } catch (const std::exception& e) {
        Log::Error("UIController " + gameObject()->name() + " " + what + " failed: " + e.what());
        return true;
    }
}

bool UIController::Open(const Arguments& args) {
    if (visible_) return true;
    // Set before asking, so an Open call made from within onOpen returns at once instead of asking
    // again. A refusal puts it back.
    visible_ = true;
    if (!Ask(onOpen, args, "onOpen")) {
        visible_ = false;
        return false;
    }
    ApplyActiveState();
    if (fadeInDuration > 0 && fadeInFunction) {
        // Stops a fade-out still under way, so the two fades don't work against each other.
        fadeOutTime = -1;
        fadeInTime = 0;
        StepFades();
    }
    return true;
}

void UIController::Close(const Arguments& args) {
    if (!visible_) return;
    visible_ = false;
    if (!Ask(onClose, args, "onClose")) {
        visible_ = true;
        return;
    }
    // With a fade-out the object stays active until the fade is over, because only the last step
    // applies visible_. Without one it is switched off right here.
    if (fadeOutDuration > 0 && fadeOutFunction) {
        fadeInTime = -1;
        fadeOutTime = 0;
        StepFades();
        return;
    }
    ApplyActiveState();
}

void UIController::Hide(bool value) {
    // Asks no question and starts no fade. The callback gets the new visibility, not `value`:
    // Hide(true) calls onHide(false).
    visible_ = !value;
    if (onHide) onHide(visible_);
    ApplyActiveState();
}

void UIController::ApplyActiveState() {
    // The object changes first, so onVisible already sees the new state.
    gameObject()->SetActive(visible_);
    if (onVisible) onVisible(visible_);
}

// Rising progress while under the duration, then the final call with 1;
// `finish` runs just before that call. In its own guard: one step function
// failing leaves the other fade running.
void UIController::StepFade(float& time, float duration, const FadeStep& step, const char* what,
                            const std::function<void()>& finish) {
    try {
        // A negative time means that this fade isn't running.
        if (time < 0 || duration <= 0 || !step) return;
        if (time < duration) {
            time += Time::deltaTime();
            // With a duration of 0.5 and frames of 0.2, progress is 0.4, 0.8 and then 1, capped
            // from 1.2. The call after that takes the branch below.
            step(std::min(time / duration, 1.0f));
        } else {
            if (finish) finish();
            // Cleared before the last step, so an error in that step can't make it run again on
            // the next update.
            time = -1;
            step(1);
        }
    } catch (const std::exception& e) {
        Log::Error("UIController " + gameObject()->name() + " " + what + " failed: " + e.what());
    }
}

void UIController::StepFades() {
    StepFade(fadeInTime, fadeInDuration, fadeInFunction, "fade-in", {});
    // Only the fade-out has a finish: Open activates the object before its fade, while Close
    // leaves that change to the end.
    StepFade(fadeOutTime, fadeOutDuration, fadeOutFunction, "fade-out", [this] { ApplyActiveState(); });
}

void UIController::Update() { StepFades(); }

void UIController::ChangeStyle(const std::string& atlasName) {
    ForEachInTree<Image>(*gameObject(), [&](Image& image) {
        if (!image.sprite()) return;
        const std::string& name = image.sprite()->name();
        const std::size_t underscore = name.find('_');
        if (underscore == std::string::npos) return;
        // The part from the first underscore on is kept: with atlas "red", the sprite
        // "blue_button" is replaced by "red_button". Images without an underscore or a counterpart
        // keep their sprite.
        if (auto sprite = AtlasSprites::Find(atlasName, atlasName + name.substr(underscore))) image.setSprite(sprite);
    });
}

void UIController::RebuilderRectTransfrom(RectTransform& layoutRoot) {
    LayoutRebuilder::ForceRebuildLayoutImmediate(layoutRoot);
}

// A path that names nothing of that kind is reported and kept as an empty entry.
void UIController::Awake() {
    auto pending = std::move(pendingPaths_);
    pendingPaths_.clear();
    // Entry comes from an unevaluated decltype, so an empty list is never dereferenced.
    ForEachList([&](const char* key, auto& list) {
        using Entry = std::remove_cvref_t<decltype(*list.front().get())>;
        auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.first == key; });
        // A list whose key was not in the file keeps what it already holds.
        if (it == pending.end()) return;
        list.clear();
        for (const std::string& path : it->second) {
            // An empty path stands for the controller's own object.
            GameObject* object = path.empty() ? gameObject() : gameObject()->FindChild(path);
            Entry* entry = nullptr;
            if constexpr (std::is_same_v<Entry, GameObject>) {
                entry = object;
            } else {
                entry = object ? object->GetComponent<Entry>() : nullptr;
            }
            if (!entry) Log::Warning("UIController " + gameObject()->name() + ": " + key + " has nothing at \"" + path + "\"");
            // An empty entry is still added, so the entries after it keep the positions they have
            // in the file.
            list.emplace_back(entry);
        }
    });
}

void UIController::ReadFields(const nlohmann::json& fields) {
    ReadField(fields, "usePreviousStack", usePreviousStack);
    // Awake takes the first match for a key, so paths left from an earlier read would win over the
    // new ones.
    pendingPaths_.clear();
    ForEachList([&](const char* key, auto&) {
        auto it = fields.find(key);
        if (it == fields.end()) return;
        if (!it->is_array()) throw FormatError(std::string("\"") + key + "\" must be an array of object paths");
        std::vector<std::string> paths;
        for (const auto& path : *it) {
            if (!path.is_string()) throw FormatError(std::string("\"") + key + "\" must be an array of object paths");
            paths.push_back(path.get<std::string>());
        }
        pendingPaths_.emplace_back(key, std::move(paths));
    });
}

// Entries outside the panel, or gone, are not written.
void UIController::WriteFields(nlohmann::json& fields) const {
    fields["usePreviousStack"] = usePreviousStack;
    ForEachList([&](const char* key, const auto& list) {
        nlohmann::json paths = nlohmann::json::array();
        for (const auto& entry : list) {
            if (auto path = gameObject()->PathTo(ObjectOf(entry.get()))) paths.push_back(*path);
        }
        fields[key] = std::move(paths);
    });
}

void UIController::RemapReferences(const ReferenceMap& map) {
    ForEachList([&](const char*, auto& list) {
        for (auto& entry : list) RemapRef(map, entry);
    });
    // The cached canvas must follow too, since canvas() doesn't look again while it holds one.
    RemapRef(map, canvas_);
}

}  // namespace quarnel
