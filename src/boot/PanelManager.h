#pragma once

#include "framework/Base.h"

#include <functional>
#include <string>

namespace quarnel {

// Panels for scripts: CreatePanel("Login") loads the template "LoginPanel"
// from the framework loader's archive "login", puts a copy under the object
// named "GuiCamera", binds it to its script table with a LuaBehaviour and
// hands it to `created`. A panel already open is left as it is.
class PanelManager final : public platform::ComponentOf<PanelManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "PanelManager";
    static constexpr const char* kParentName = "GuiCamera";
    using Created = std::function<void(platform::GameObject& panel)>;

    // Logs and does nothing without a registered framework loader.
    void CreatePanel(const std::string& name, Created created);
    // Destroys the open panel of that name, if any.
    void ClosePanel(const std::string& name);

    static std::string PanelName(const std::string& name) { return name + "Panel"; }

private:
    static platform::GameObject* Parent();
    void Instantiate(platform::Object* asset, const std::string& panelName, const Created& created);
};

}  // namespace quarnel
