#pragma once

#include "framework/Facade.h"

namespace quarnel {

// The application's facade. Created on first use; its framework start
// registers the start-up command.
class AppFacade final : public Facade {
public:
    static AppFacade& Instance();

    // Sends "StartUp" once: the command is unregistered right after.
    void StartUp();

protected:
    void InitFramework() override;

private:
    AppFacade() = default;
};

}  // namespace quarnel
