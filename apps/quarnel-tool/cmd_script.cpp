#include "ToolCommands.h"

#include "binder/Binder.h"
#include "binding/Surface.h"
#include "binding/SurfaceDescription.h"

#include <iostream>
#include <memory>

namespace {

// `quarnel-tool api`: the registered script surface as JSON, for script
// authors and reviewers.
void PrintSurface() {
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    nlohmann::json description;
    {
        quarnel::binding::Binder binder(L.get());
        quarnel::binding::RegisterWholeSurface(binder);
        description = quarnel::binding::DescribeSurface(binder);
    }
    std::cout << description.dump(2) << "\n";
}

quarnel::tool::ToolCommands scriptCommands([](CLI::App& app) {
    auto* api = app.add_subcommand("api", "Print the script surface (classes, bases, functions, variables, constants) as JSON");
    api->callback(PrintSurface);
});

}  // namespace
