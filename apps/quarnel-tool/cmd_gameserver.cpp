#include "ToolCommands.h"

#include "net/GameServer.h"

#include "platform/config/AppConfig.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <csignal>
#include <iostream>
#include <memory>

namespace quarnel::tool {
namespace {

struct GameServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string config = "app.json";
};

void RunGameServer(const GameServerOptions& options) {
    auto config = platform::AppConfig::Load(options.config);
    net::GameServer server({.host = options.host,
                            .port = static_cast<std::uint16_t>(options.port),
                            .xorKey = static_cast<std::uint8_t>(config.RequireInt("socket_xor", 0, 255))});
    server.Start();
    std::cout << "gameserver listening on " << options.host << ":" << server.port() << std::endl;
    asio::io_context signals;
    asio::signal_set stop(signals, SIGINT, SIGTERM);
    stop.async_wait([](const asio::error_code&, int) {});
    signals.run();
    server.Stop();
}

ToolCommands gameserver([](CLI::App& app) {
    auto options = std::make_shared<GameServerOptions>();
    CLI::App* command = app.add_subcommand(
        "gameserver",
        "Run a sample game server speaking the frame format (echo, login greeting, chat) until interrupted");
    command->add_option("--host", options->host, "IP address to listen on")->capture_default_str();
    command->add_option("--port", options->port, "TCP port (0: chosen by the system)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    command->add_option("--config", options->config, "app.json holding the scramble key socket_xor")
        ->capture_default_str();
    command->callback([options] { RunGameServer(*options); });
});

}  // namespace
}  // namespace quarnel::tool
