#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>

namespace quarnel::tool {

// A subcommand group adds itself to the tool with a static ToolCommands
// object in its own cmd_<area>.cpp:
//
//     static ToolCommands pack([](CLI::App& app) { ... app.add_subcommand("pack", ...) ... });
//
// Callbacks throw on failure; main prints one line to stderr and exits 1.
class ToolCommands {
public:
    using Installer = std::function<void(CLI::App&)>;
    explicit ToolCommands(Installer installer);
    static void InstallAll(CLI::App& app);
};

// A failure the user caused (bad input file, bad argument): printed as is.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quarnel::tool
