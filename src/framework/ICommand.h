#pragma once

#include "framework/Message.h"

namespace quarnel {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(const Message& message) = 0;
};

// The base command: does nothing.
class ControllerCommand : public ICommand {
public:
    void Execute(const Message&) override {}
};

// A view leaves the controller's registrations when it is destroyed.
class IView {
public:
    virtual ~IView();
    virtual void OnMessage(const Message& message) = 0;
};

}  // namespace quarnel
