/*
 * Looks up a message's receivers under the lock and calls them after releasing it, so a receiver
 * may itself register, remove or send without deadlocking on the non-recursive mutex. A command
 * under the message name takes precedence, and the views are then not searched. Views are held as
 * raw pointers, and a dying view removes its own entry.
 */
#include "framework/Controller.h"

#include <algorithm>

namespace quarnel {

IView::~IView() { Controller::Instance().RemoveView(this); }

Controller& Controller::Instance() {
    // Function-local static: creation is thread-safe.
    static Controller instance;
    return instance;
}

void Controller::ExecuteCommand(const Message& message) {
    CommandFactory factory;
    std::vector<IView*> views;
    {
        std::lock_guard lock(m_lock);
        auto it = m_commandMap.find(message.Name());
        if (it != m_commandMap.end()) {
            // A copy, so the factory outlives its table entry if that is replaced or removed
            // meanwhile.
            factory = it->second;
        } else {
            // A snapshot in registration order: a view added during delivery misses this message.
            for (const auto& [view, names] : m_viewCmdMap) {
                if (std::find(names.begin(), names.end(), message.Name()) != names.end()) views.push_back(view);
            }
        }
    }
    if (factory) {
        factory()->Execute(message);
        return;
    }
    // A view may be destroyed by one called before it.
    for (IView* view : views) {
        if (IsRegistered(view)) view->OnMessage(message);
    }
}

// Compares addresses without dereferencing the view, so it can be asked about one already
// destroyed.
bool Controller::IsRegistered(IView* view) const {
    std::lock_guard lock(m_lock);
    return std::any_of(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](const auto& e) { return e.first == view; });
}

void Controller::RemoveView(IView* view) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_viewCmdMap, [view](const auto& e) { return e.first == view; });
}

void Controller::RegisterCommand(const std::string& commandName, CommandFactory factory) {
    std::lock_guard lock(m_lock);
    m_commandMap[commandName] = std::move(factory);
}

// Adds to the view's existing entry, keeping its place in the order, and skips names already
// there: A, B followed by B, C leaves A, B, C.
void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](const auto& e) { return e.first == view; });
    if (it == m_viewCmdMap.end()) {
        m_viewCmdMap.emplace_back(view, std::vector<std::string>{});
        it = std::prev(m_viewCmdMap.end());
    }
    for (const auto& name : commandNames) {
        if (std::find(it->second.begin(), it->second.end(), name) == it->second.end()) it->second.push_back(name);
    }
}

bool Controller::HasCommand(const std::string& commandName) const {
    std::lock_guard lock(m_lock);
    return m_commandMap.count(commandName) != 0;
}

void Controller::RemoveCommand(const std::string& commandName) {
    std::lock_guard lock(m_lock);
    m_commandMap.erase(commandName);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](const auto& e) { return e.first == view; });
    if (it == m_viewCmdMap.end()) return;
    auto& names = it->second;
    for (const auto& name : commandNames) names.erase(std::remove(names.begin(), names.end(), name), names.end());
    // A view left without names loses its place and joins the end if it registers again.
    if (names.empty()) m_viewCmdMap.erase(it);
}

}  // namespace quarnel
