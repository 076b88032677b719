/*
 * Ties a scene object to scripts by the object's current name, which is read again on each call,
 * so a rename switches both the script table and the click handler. Handlers sit in a map by name,
 * while a button gets one listener that goes through Click; replacing or removing a handler
 * therefore never touches the button.
 */
#include "boot/LuaBehaviour.h"

#include "binder/Convert.h"
#include "framework/ManagerName.h"
#include "framework/ResourceManager.h"
#include "platform/core/AsciiCase.h"
#include "platform/ui/Button.h"
#include "script/Util.h"

namespace quarnel {

std::string LuaBehaviour::ScriptName() const { return gameObject()->name(); }

void LuaBehaviour::Awake() { Util::CallMethod(ScriptName(), "Awake", gameObject()); }

void LuaBehaviour::Start() { Util::CallMethod(ScriptName(), "Start"); }

void LuaBehaviour::OnClick() { Util::CallMethod(ScriptName(), "OnClick"); }

void LuaBehaviour::OnClickEvent(platform::GameObject* go) { Util::CallMethod(ScriptName(), "OnClick", go); }

void LuaBehaviour::AddClick(platform::GameObject* go, binding::LuaFunctionRef func) {
    if (!go || !func) return;
    // Recorded even when go has no button, so Click can still run it. Objects of the same name
    // share one entry, and the last function wins.
    buttons_[go->name()] = std::move(func);
    auto* button = go->GetComponent<platform::Button>();
    // Without this check each further AddClick would add a listener, and one click would run the
    // handler several times.
    if (!button || !wired_.insert(button->instanceId()).second) return;
    // The button may outlive this behaviour and the object may be renamed;
    // both are looked up again at click time.
    button->onClick.AddListener([self = platform::Ref<LuaBehaviour>(this), target = platform::Ref<platform::GameObject>(go)] {
        if (self && target) self->Click(target.get());
    });
}

void LuaBehaviour::RemoveClick(platform::GameObject* go) {
    if (go) buttons_.erase(go->name());
}

void LuaBehaviour::ClearClick() { buttons_.clear(); }

void LuaBehaviour::Click(platform::GameObject* go) {
    if (!go) return;
    auto it = buttons_.find(go->name());
    if (it != buttons_.end()) it->second.Call(go);
}

std::string LuaBehaviour::ArchiveName() const {
    std::string name = platform::AsciiLower(gameObject()->name());
    // The search resumes at the cut, so every occurrence goes: "PanelShopPanel" becomes "shop"
    // before the extension is added.
    for (std::size_t at = name.find("panel"); at != std::string::npos; at = name.find("panel", at)) name.erase(at, 5);
    return name + ResourceManager::kArchiveExtension;
}

void LuaBehaviour::OnDestroy() {
    ClearClick();
    if (auto* loader = Facade::GetManager<ResourceManager>(ManagerName::Resource)) {
        loader->UnloadArchive(ArchiveName(), false);
    }
    Util::ClearMemory();
    Util::Log("~" + gameObject()->name() + " was destroy!");
}

}  // namespace quarnel
