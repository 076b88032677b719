/*
 * Keeps the process-wide manager table and passes command and message calls on to the Controller.
 * A table reference reads as null once its object is destroyed, so lookups treat a dead entry like
 * a missing one and its name can be registered again.
 */
#include "framework/Facade.h"

#include "framework/Message.h"
#include "platform/core/Error.h"
#include "platform/engine/Engine.h"

namespace quarnel {
namespace {
Facade* current = nullptr;
}  // namespace

std::map<std::string, platform::Ref<platform::Object>> Facade::m_Managers;
platform::Ref<platform::GameObject> Facade::m_GameManager;

Facade::Facade() : m_controller(Controller::Instance()) { current = this; }

// Only the latest facade clears the pointer: if a second was constructed meanwhile, destroying the
// first leaves the second current.
Facade::~Facade() {
    if (current == this) current = nullptr;
}

Facade* Facade::Current() { return current; }

void Facade::RegisterCommand(const std::string& commandName, Controller::CommandFactory factory) {
    m_controller.RegisterCommand(commandName, std::move(factory));
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller.RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) const { return m_controller.HasCommand(commandName); }

void Facade::RemoveMultiCommand(const std::vector<std::string>& commandNames) {
    for (const auto& name : commandNames) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& messageName, std::any body) {
    m_controller.ExecuteCommand(Message(messageName, std::move(body)));
}

platform::GameObject& Facade::AppGameManager() {
    // Also true after the cached object was destroyed, so the scene is then searched again.
    if (!m_GameManager) {
        platform::Engine* engine = platform::Engine::Current();
        platform::GameObject* found = engine ? engine->scene().Find("GameManager") : nullptr;
        if (!found) throw platform::StateError("the scene has no object named \"GameManager\"");
        m_GameManager = found;
    }
    return *m_GameManager;
}

void Facade::AddManager(const std::string& typeName, platform::Object* object) {
    if (GetManagerObject(typeName)) return;
    m_Managers[typeName] = object;
}

platform::Object* Facade::GetManagerObject(const std::string& typeName) {
    auto it = m_Managers.find(typeName);
    return it == m_Managers.end() ? nullptr : it->second.get();
}

void Facade::RemoveManager(const std::string& typeName) {
    auto it = m_Managers.find(typeName);
    if (it == m_Managers.end()) return;
    // Taken before the erase, which destroys the reference it comes from. By the time Destroy
    // runs, the name is already free.
    platform::Object* object = it->second.get();
    m_Managers.erase(it);
    auto* component = dynamic_cast<platform::Component*>(object);
    platform::Engine* engine = platform::Engine::Current();
    // An object that is not a component, or a call with no current engine, only loses its entry.
    if (component && engine) engine->Destroy(*component);
}

std::vector<std::string> Facade::ManagerNames() {
    std::vector<std::string> names;
    // Entries of destroyed managers stay in the table until replaced or removed, so they are
    // skipped here.
    for (const auto& [name, ref] : m_Managers) {
        if (ref) names.push_back(name);
    }
    return names;
}

}  // namespace quarnel
