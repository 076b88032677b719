/*
 * Collects the subcommands that other source files register through static ToolCommands objects,
 * installs them into one parser and runs the chosen one. Commands execute inside parse, so their
 * exceptions surface in main, where they become a message and exit code 1.
 */
#include "ToolCommands.h"

#include <iostream>
#include <vector>

namespace quarnel::tool {
namespace {

std::vector<ToolCommands::Installer>& Installers() {
    // Created on first use, because registrations from other files may run before this file's own
    // statics are initialised.
    static std::vector<ToolCommands::Installer> installers;
    return installers;
}

}  // namespace

ToolCommands::ToolCommands(Installer installer) { Installers().push_back(std::move(installer)); }

void ToolCommands::InstallAll(CLI::App& app) {
    for (const auto& install : Installers()) install(app);
}

}  // namespace quarnel::tool

int main(int argc, char** argv) {
    CLI::App app{"quarnel-tool: the operator's side of Quarnel (publishing, packs, servers, inspection)"};
    app.require_subcommand(1);
    quarnel::tool::ToolCommands::InstallAll(app);
    try {
        // The help exceptions derive from ParseError, so their handlers must come first or a help
        // request would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quarnel-tool: " << e.what() << " (see --help)\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quarnel-tool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
