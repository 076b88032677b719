/*
 * Opens and closes script panels under one parent object. CreatePanel requests the template and
 * leaves the rest to the load's callback, which passes the first asset to Instantiate. The scene
 * can change between request and result, so Instantiate looks up the parent and checks for an open
 * panel again.
 */
#include "boot/PanelManager.h"

#include "boot/LuaBehaviour.h"
#include "framework/ManagerName.h"
#include "framework/ResourceManager.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace quarnel {
platform::GameObject* PanelManager::Parent() {
    platform::Engine* engine = platform::Engine::Current();
    return engine ? engine->scene().Find(kParentName) : nullptr;
}

void PanelManager::CreatePanel(const std::string& name, Created created) {
    auto* loader = Facade::GetManager<ResourceManager>(ManagerName::Resource);
    if (!loader) {
        platform::Log::Error("CreatePanel " + name + ": no framework loader is registered");
        return;
    }
    const std::string panelName = PanelName(name);
    platform::GameObject* parent = Parent();
    // Two quick requests for "Login" can both pass here while the first still loads; the check in
    // Instantiate then drops the second. A missing parent does not stop the load.
    if (parent && parent->FindChild(panelName)) return;
    platform::Ref<PanelManager> self(this);
    loader->LoadTemplate(platform::AsciiLower(name), panelName,
                         [self, panelName, created = std::move(created)](const std::vector<platform::Object*>& assets) {
                             // If the manager is destroyed during the load, the result is dropped
                             // and created is not called.
                             if (PanelManager* manager = self.get()) {
                                 manager->Instantiate(assets.empty() ? nullptr : assets.front(), panelName, created);
                             }
                         });
}

void PanelManager::Instantiate(platform::Object* asset, const std::string& panelName, const Created& created) {
    platform::GameObject* parent = Parent();
    if (!parent) {
        platform::Log::Error("CreatePanel " + panelName + ": no object named " + kParentName);
        return;
    }
    if (parent->FindChild(panelName)) return;
    // dynamic_cast turns null into null, so an empty result and an asset of another type end in
    // the same message.
    auto* panelTemplate = dynamic_cast<platform::ObjectTemplate*>(asset);
    if (!panelTemplate) {
        platform::Log::Error("CreatePanel " + panelName + ": the archive holds no such template");
        return;
    }
    platform::GameObject& panel = panelTemplate->Instantiate(*parent->scene(), parent);
    // Named before the component is added, because LuaBehaviour finds its script table by the
    // object's name.
    panel.setName(panelName);
    panel.AddComponent<LuaBehaviour>();
    if (created) created(panel);
}

void PanelManager::ClosePanel(const std::string& name) {
    platform::GameObject* parent = Parent();
    platform::GameObject* panel = parent ? parent->FindChild(PanelName(name)) : nullptr;
    // Parent() returns null without an engine, so a panel found here means Current() is not null.
    if (panel) platform::Engine::Current()->Destroy(*panel);
}

}  // namespace quarnel
