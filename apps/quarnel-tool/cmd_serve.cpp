// quarnel-tool serve: an HTTPS static file server on loopback for development.
#include "ToolCommands.h"

#include "devserver/StaticFileServer.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace quarnel::tool {
namespace {

namespace fs = std::filesystem;

struct ServeOptions {
    fs::path root;
    std::string host = "127.0.0.1";
    // Zero leaves the choice to the OS, so the real port is known only from the address printed
    // after the start.
    int port = 0;
    fs::path certDir;
};

fs::path DefaultCertDir() {
    // A variable that is set but empty counts as unset, which avoids a path relative to nowhere in
    // particular.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quarnel/dev-certs";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/quarnel/dev-certs";
    return fs::current_path() / "quarnel-dev-certs";
}

// Compares whole path components, not characters: with root /srv/www, /srv/www/certs is inside but
// /srv/www-certs is not. The root itself counts as inside. Weak canonicalisation resolves links
// and also accepts a certificate folder that does not exist yet.
bool Inside(const fs::path& dir, const fs::path& root) {
    fs::path a = fs::weakly_canonical(dir), b = fs::weakly_canonical(root);
    auto [rootEnd, ignored] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return rootEnd == b.end();
}

void Serve(const ServeOptions& options) {
    if (!fs::is_directory(options.root)) throw ToolError("serve: no such folder: " + options.root.string());
    fs::path certDir = options.certDir.empty() ? DefaultCertDir() : options.certDir;
    // The server key must never be reachable through the server itself.
    if (Inside(certDir, options.root)) throw ToolError("serve: --cert-dir must lie outside --root");

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the server thread starts, so it inherits the mask

    // Comes after the folder check because the certificates are made here on first use; a refused
    // folder gets no key written to it.
    devserver::StaticFileServer server(options.root, devserver::LocalCertificates::Ensure(certDir));
    // Set before Start so that the first request is logged too. Each line is flushed, which keeps
    // the log current when output goes to a pipe.
    server.SetRequestListener([](const devserver::StaticFileServer::Request& r) {
        std::cout << r.method << " " << r.path << " " << r.status << " " << r.bytes << std::endl;
    });
    server.Start(options.host, options.port);
    std::cout << "serving " << server.baseAddress() << std::endl;
    std::cout << "ca file " << fs::absolute(server.certificates().caCertificate).string() << std::endl;

    int received = 0;
    // Waits on the main thread until one of the two blocked signals arrives and consumes it. No
    // signal handler is involved, so the shutdown below runs as ordinary code.
    sigwait(&signals, &received);
    server.Stop();
    std::cout << "stopped" << std::endl;
}

ToolCommands serveCommands([](CLI::App& app) {
    auto options = std::make_shared<ServeOptions>();
    CLI::App* serve = app.add_subcommand("serve", "HTTPS static file server on loopback (development)");
    serve->add_option("--root", options->root, "folder to serve (a published tree)")->required();
    serve->add_option("--host", options->host, "address to listen on")->capture_default_str();
    serve->add_option("--port", options->port, "port; 0 lets the OS pick one")->capture_default_str();
    serve->add_option("--cert-dir", options->certDir,
                      "where the local CA and server certificate live (made on first use)");
    serve->callback([options] { Serve(*options); });
});

}  // namespace
}  // namespace quarnel::tool
