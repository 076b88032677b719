/*
 * Runs a game server in the foreground until it is interrupted, and makes the stored passwords for
 * its accounts file. The server command gathers its settings from the options and the config file,
 * loads the optional Lua handlers, starts the server and then blocks on a signal wait of its own
 * before stopping it. The password command is independent of that: it reads one line from standard
 * input and prints the hash. Both register themselves through static ToolCommands objects, and
 * their options live in shared pointers held by the callbacks.
 */
#include "ToolCommands.h"

#include "net/GameServer.h"
#include "netscript/HandlerScripts.h"
#include "netscript/PasswordHash.h"

#include "platform/config/AppConfig.h"
#include "platform/core/Log.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <csignal>
#include <filesystem>
#include <string>
#include <iostream>
#include <memory>

namespace quarnel::tool {
namespace {

struct GameServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string config = "app.json";
    std::filesystem::path handlers;
    std::filesystem::path logFile;
};

std::shared_ptr<net::GameMessageHandler> LoadHandlers(const std::filesystem::path& folder) {
    // A null handler stands for no --handlers folder; the server then gives the sample answers
    // that the command's help lists.
    if (folder.empty()) return nullptr;
    auto scripts = std::make_shared<netscript::HandlerScripts>(folder);
    for (const auto& [code, file] : scripts->handlerFiles()) {
        std::cout << "gameserver: code " << code << " handled by " << file << "\n";
    }
    return scripts;
}

void RunGameServer(const GameServerOptions& options) {
    // The log file is opened before anything else so that messages from loading the config and the
    // handlers can reach it.
    if (!options.logFile.empty()) platform::Log::OpenFile(options.logFile);
    auto config = platform::AppConfig::Load(options.config);
    // Both casts keep the value: --port is checked against 0..65535 during parsing, and RequireInt
    // is given the bounds 0 and 255. LoadHandlers runs while this argument is built, so the
    // handler list is printed before the server starts.
    net::GameServer server({.host = options.host,
                            .port = static_cast<std::uint16_t>(options.port),
                            .xorKey = static_cast<std::uint8_t>(config.RequireInt("socket_xor", 0, 255)),
                            .handler = LoadHandlers(options.handlers)});
    server.Start();
    // The port is asked of the server rather than taken from the options, because port 0 lets the
    // system choose one. endl flushes, so a program reading this output through a pipe sees the
    // line at once.
    std::cout << "gameserver listening on " << options.host << ":" << server.port() << std::endl;
    asio::io_context signals;
    asio::signal_set stop(signals, SIGINT, SIGTERM);
    // The handler is empty because its completion is the whole point: it is the only work in the
    // context, so run() blocks until SIGINT or SIGTERM arrives and then returns, and Stop follows
    // on this thread.
    stop.async_wait([](const asio::error_code&, int) {});
    signals.run();
    server.Stop();
}

// The password comes on standard input, never in the arguments, where any
// user of the machine could read it.
void PrintPasswordHash(int iterations) {
    std::string password;
    // Only the first line is used. End of input and an empty line are both refused, so no hash of
    // an empty password is printed.
    if (!std::getline(std::cin, password) || password.empty()) {
        throw ToolError("password-hash: no password on standard input");
    }
    std::cout << netscript::PasswordHash::Make(password, iterations) << "\n";
}

ToolCommands passwordHash([](CLI::App& app) {
    auto iterations = std::make_shared<int>(200'000);
    CLI::App* command = app.add_subcommand(
        "password-hash", "Print a stored password for a game server accounts file (the password is read from the "
                         "first line of standard input)");
    command->add_option("--iterations", *iterations, "PBKDF2 iterations")
        ->check(CLI::Range(1, netscript::PasswordHash::kMaxIterations))
        ->capture_default_str();
    command->callback([iterations] { PrintPasswordHash(*iterations); });
});

ToolCommands gameserver([](CLI::App& app) {
    auto options = std::make_shared<GameServerOptions>();
    CLI::App* command = app.add_subcommand(
        "gameserver",
        "Run a game server speaking the frame format until interrupted: Lua handlers per message code, or the "
        "sample answers (echo, login greeting, chat)");
    command->add_option("--bind,--host", options->host, "IP address to listen on")->capture_default_str();
    command->add_option("--port", options->port, "TCP port (0: chosen by the system, printed on start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    command->add_option("--config", options->config, "app.json holding the scramble key socket_xor")
        ->capture_default_str();
    command->add_option("--handlers", options->handlers,
                        "folder of Lua handlers named <code>.lua or <code>-<label>.lua (see README)")
        ->check(CLI::ExistingDirectory);
    command->add_option("--log-file", options->logFile, "also write the log to this file");
    command->callback([options] { RunGameServer(*options); });
});

}  // namespace
}  // namespace quarnel::tool
