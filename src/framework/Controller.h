#pragma once

#include "framework/ICommand.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quarnel {

// Routes messages: to a fresh instance of the command registered under the
// message name, or else to every view interested in it. The tables are
// guarded by one lock so that worker threads may send; commands and views
// run on the sending thread, outside the lock.
class Controller {
public:
    using CommandFactory = std::function<std::unique_ptr<ICommand>()>;

    static Controller& Instance();

    void ExecuteCommand(const Message& message);
    // Replaces an existing entry of the same name.
    void RegisterCommand(const std::string& commandName, CommandFactory factory);
    template <class T>
    void RegisterCommand(const std::string& commandName) {
        RegisterCommand(commandName, [] { return std::make_unique<T>(); });
    }
    void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames);
    bool HasCommand(const std::string& commandName) const;
    void RemoveCommand(const std::string& commandName);
    void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames);
    // Drops every registration of the view (done when it is destroyed).
    void RemoveView(IView* view);

private:
    Controller() = default;
    bool IsRegistered(IView* view) const;

    mutable std::mutex m_lock;
    std::map<std::string, CommandFactory> m_commandMap;
    // Views in registration order, each with its message names.
    std::vector<std::pair<IView*, std::vector<std::string>>> m_viewCmdMap;
};

}  // namespace quarnel
