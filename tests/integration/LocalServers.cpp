/*
 * Runs the two HTTPS servers as child processes and drives curl against them. Each server
 * constructor returns only once its server can be used: ServeProcess waits for the tool to print
 * its address and CA file, NginxServer polls its port until a connection succeeds. The curl
 * helpers then take a base address and a CA file, so the same calls work against either server.
 * Startup failures are thrown as std::runtime_error, while curl's failures come back as exit codes
 * or a status string.
 */
#include "integration/LocalServers.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quarnel::integration {

namespace fs = std::filesystem;

// The two awaited lines may come in either order, and other lines before them are dropped. Both
// prefixes are 8 characters long, hence substr(8). Lines read here are consumed, so later readers
// of the process see only what follows. The 30 seconds apply to each line, not to the whole
// startup.
ServeProcess::ServeProcess(const fs::path& root, const fs::path& certDir)
    : process_(std::make_unique<ChildProcess>(std::vector<std::string>{
          QUARNEL_TOOL, "serve", "--root", root.string(), "--port", "0", "--cert-dir", certDir.string()})) {
    while (baseAddress_.empty() || caFile_.empty()) {
        // Generating the certificates on first use takes a moment.
        const auto line = process_->ReadLine(std::chrono::seconds(30));
        if (!line) throw std::runtime_error("quarnel-tool serve did not report its address");
        if (line->rfind("serving ", 0) == 0) baseAddress_ = line->substr(8);
        if (line->rfind("ca file ", 0) == 0) caFile_ = line->substr(8);
    }
}

// Looks only at these fixed paths, not at PATH, and returns the first one the current user may
// execute.
std::optional<fs::path> NginxServer::Binary() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
        if (::access(candidate, X_OK) == 0) return fs::path(candidate);
    }
    return std::nullopt;
}

NginxServer::NginxServer(const fs::path& binary, const fs::path& root, const devserver::CertificateFiles& certificates,
                         const fs::path& workDir)
    : workDir_(workDir) {
    fs::create_directories(workDir_);
    // The port is free when asked for; another process may take it before
    // nginx binds, so try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The port is written into the configuration, so each attempt needs both a new port and a
        // rewritten file before nginx starts.
        port_ = FreeLoopbackPort();
        WriteConfig(root, certificates);
        // Assigning here also discards the process of the previous attempt. The -e option names
        // the error log nginx uses before it has read its configuration, which keeps early
        // messages inside workDir_ too.
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            binary.string(), "-e", (workDir_ / "error.log").string(), "-p", workDir_.string(), "-c",
            (workDir_ / "nginx.conf").string()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // If nginx exits, for example because its port was taken, the loop ends at once and the
        // next attempt begins. A process that runs without accepting is given 10 seconds.
        while (process_->Running() && std::chrono::steady_clock::now() < deadline) {
            if (Accepts(port_)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    throw std::runtime_error("nginx did not start; see " + (workDir_ / "error.log").string());
}

// Needs port_ to be set already. The stream is closed when the method returns, so the file is
// complete before nginx is started.
void NginxServer::WriteConfig(const fs::path& root, const devserver::CertificateFiles& certificates) const {
    const std::string work = workDir_.string();
    std::ofstream config(workDir_ / "nginx.conf", std::ios::trunc);
    if (::geteuid() == 0) {
        // Otherwise the workers would drop to an unprivileged user.
        const passwd* user = ::getpwuid(0);
        config << "user " << (user ? user->pw_name : "root") << ";\n";
    }
    // With "daemon off" nginx stays in the foreground, so the child process is the server itself;
    // otherwise the started process would exit after forking and Running() would no longer
    // describe the server.
    config << "daemon off;\n"
           << "worker_processes 1;\n"
           << "pid " << work << "/nginx.pid;\n"
           << "error_log " << work << "/error.log;\n"
           << "events { worker_connections 64; }\n"
           << "http {\n"
           << "  access_log " << work << "/access.log;\n"
           << "  client_body_temp_path " << work << "/client_body;\n"
           << "  proxy_temp_path " << work << "/proxy;\n"
           << "  fastcgi_temp_path " << work << "/fastcgi;\n"
           << "  uwsgi_temp_path " << work << "/uwsgi;\n"
           << "  scgi_temp_path " << work << "/scgi;\n"
           << "  default_type application/octet-stream;\n"
           << "  server {\n"
           << "    listen 127.0.0.1:" << port_ << " ssl;\n"
           << "    ssl_certificate " << certificates.serverCertificate.string() << ";\n"
           << "    ssl_certificate_key " << certificates.serverKey.string() << ";\n"
           << "    root " << root.string() << ";\n"
           << "    location / { try_files $uri =404; }\n"
           << "  }\n"
           << "}\n";
}

// Binds to port 0, which makes the kernel choose a port, and reads the choice back with
// getsockname. Closing the socket releases the port again, so it is not reserved for the caller.
int FreeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket);
        throw std::runtime_error("no free loopback port");
    }
    ::close(socket);
    return ntohs(address.sin_port);
}

// Makes a plain TCP connection and closes it without a TLS handshake, so it tells that the port is
// open, not that certificates work.
bool Accepts(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

int Curl(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> argv{"curl", "--silent", "--show-error", "--max-time", "20"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

// curl pairs the output options with the addresses by position, so each path adds both together.
// The base must end in a slash because paths are appended directly. With --fail, an HTTP error
// status gives no output file and a nonzero exit code.
int FetchAll(const std::string& base, const fs::path& caFile, const std::vector<std::string>& paths,
             const fs::path& destination) {
    std::vector<std::string> args{"--cacert", caFile.string(), "--fail", "--create-dirs"};
    for (const std::string& path : paths) {
        args.push_back("--output");
        args.push_back((destination / path).string());
        args.push_back(base + path + "?45123.5");
    }
    return Curl(args);
}

// The body is discarded, so only the status code reaches standard output. --path-as-is stops curl
// from resolving "../" itself, which would hide such paths from the server. Without any HTTP
// response curl writes "000".
std::string StatusOf(const std::string& address, const fs::path& caFile) {
    std::string status;
    Curl({"--cacert", caFile.string(), "--path-as-is", "--output", "/dev/null", "--write-out", "%{http_code}", address},
         &status);
    while (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
}

}  // namespace quarnel::integration
