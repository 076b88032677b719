#pragma once

#include "framework/Controller.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

#include <any>
#include <map>
#include <string>
#include <vector>

namespace quarnel {

// Registers the long-lived managers by name and routes named messages to
// commands and views. The manager table and the managers' scene object are
// process-wide; the controller is the single command controller.
class Facade {
public:
    virtual ~Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // The facade created by AppFacade::Instance(), or nullptr before that.
    static Facade* Current();

    void RegisterCommand(const std::string& commandName, Controller::CommandFactory factory);
    template <class T>
    void RegisterCommand(const std::string& commandName) {
        m_controller.RegisterCommand<T>(commandName);
    }
    void RemoveCommand(const std::string& commandName);
    bool HasCommand(const std::string& commandName) const;
    template <class T>
    void RegisterMultiCommand(const std::vector<std::string>& commandNames) {
        for (const auto& name : commandNames) RegisterCommand<T>(name);
    }
    void RemoveMultiCommand(const std::vector<std::string>& commandNames);
    // Executes at once, on the calling thread.
    void SendMessageCommand(const std::string& messageName, std::any body = {});

    // The scene object named "GameManager", found on first use. Throws
    // StateError when the scene has none: no manager can be created then.
    static platform::GameObject& AppGameManager();

    // Adds `object` under `typeName` unless a live manager has that name.
    static void AddManager(const std::string& typeName, platform::Object* object);
    // The manager under `typeName` if there is one; otherwise adds a new T
    // component to AppGameManager(), registers it and returns nullptr.
    template <class T>
    static T* AddManager(const std::string& typeName) {
        if (platform::Object* existing = GetManagerObject(typeName)) return dynamic_cast<T*>(existing);
        T* created = AppGameManager().AddComponent<T>();
        m_Managers[typeName] = created;
        return nullptr;
    }
    template <class T>
    static T* GetManager(const std::string& typeName) {
        return dynamic_cast<T*>(GetManagerObject(typeName));
    }
    // nullptr when never registered or destroyed since.
    static platform::Object* GetManagerObject(const std::string& typeName);
    // Removes the entry; a component is also destroyed.
    static void RemoveManager(const std::string& typeName);
    static std::vector<std::string> ManagerNames();

protected:
    Facade();
    // Called once by the derived facade right after construction.
    virtual void InitFramework() {}

    Controller& m_controller;

private:
    static std::map<std::string, platform::Ref<platform::Object>> m_Managers;
    static platform::Ref<platform::GameObject> m_GameManager;
};

}  // namespace quarnel
