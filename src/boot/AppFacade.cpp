/*
 * Creates the facade on the first Instance() call, with START_UP registered before anyone can use
 * it; StartUp() then sends that command and drops it.
 */
#include "boot/AppFacade.h"

#include "boot/StartUpCommand.h"
#include "framework/NotiConst.h"

namespace quarnel {

AppFacade& AppFacade::Instance() {
    static AppFacade* instance = [] {
        auto* facade = new AppFacade();
        facade->InitFramework();
        return facade;
    }();
    return *instance;
}

void AppFacade::InitFramework() { RegisterCommand<StartUpCommand>(NotiConst::START_UP); }

void AppFacade::StartUp() {
    SendMessageCommand(NotiConst::START_UP);
    RemoveMultiCommand({NotiConst::START_UP});
}

}  // namespace quarnel
