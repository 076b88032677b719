#pragma once

#include "binder/LuaFunctionRef.h"
#include "framework/Base.h"
#include "platform/core/Ref.h"

#include <map>
#include <cstdint>
#include <set>
#include <string>

namespace quarnel {

// Binds a scene object to the script table named after it: Awake(go) when
// created, Start() when started, OnClick handlers, and clean-up when destroyed.
class LuaBehaviour final : public platform::ComponentOf<LuaBehaviour, View> {
public:
    static constexpr std::string_view kTypeName = "LuaBehaviour";

    LuaBehaviour() = default;
    // A copy starts without click handlers.
    LuaBehaviour(const LuaBehaviour& other) : ComponentOf(other) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClick();
    void OnClickEvent(platform::GameObject* go);

    // Records `func` under go's name (both must be present) and has go's
    // button, when it has one, run it with go on every click.
    void AddClick(platform::GameObject* go, binding::LuaFunctionRef func);
    void RemoveClick(platform::GameObject* go);
    void ClearClick();
    // Runs the handler recorded for `go` with `go`.
    void Click(platform::GameObject* go);
    bool HasClick(const std::string& name) const { return buttons_.count(name) != 0; }
    // The framework loader's archive of this panel: the object's name in
    // lower case without "panel", with the archive extension ("LoginPanel"
    // gives "login.bndl").
    std::string ArchiveName() const;

private:
    std::string ScriptName() const;
    std::map<std::string, binding::LuaFunctionRef> buttons_;
    // Buttons already wired to Click: a second AddClick only replaces the function.
    std::set<std::int64_t> wired_;
};

}  // namespace quarnel
