#include "devserver/StaticFileServer.h"

#include "devserver/ByteRange.h"
#include "devserver/ConnectionDeadlines.h"
#include "devserver/ConnectionThreads.h"
#include "devserver/ServedPath.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>

namespace quarnel::devserver {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadPart(const fs::path& file, std::uint64_t first, std::uint64_t length) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(length, '\0');
    in.seekg(static_cast<std::streamoff>(first));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    if (!in || static_cast<std::uint64_t>(in.gcount()) != length) return std::nullopt;
    return bytes;
}

// The file, or the part of it the Range header asks for; the status.
int AnswerWithFile(const fs::path& file, const httplib::Request& req, httplib::Response& res) {
    std::error_code error;
    const std::uint64_t size = fs::file_size(file, error);
    // A file that cannot be read is a server error, never an empty 200.
    if (error) return 500;
    const ByteRange range = ByteRange::Choose(req.ranges, size);
    // httplib would cut the body again by the ranges it parsed, trusting
    // them; the range is answered here instead. Its request object is not
    // const, only the handler's view of it.
    const_cast<httplib::Request&>(req).ranges.clear();
    res.set_header("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return 416;
    }
    std::optional<std::string> body = ReadPart(file, range.first, range.length);
    if (!body) return 500;
    res.set_content(std::move(*body), "application/octet-stream");
    if (range.kind == ByteRange::Kind::Whole) return 200;
    res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                        std::to_string(range.first + range.length - 1) + "/" +
                                        std::to_string(size));
    return 206;
}

}  // namespace

StaticFileServer::StaticFileServer(std::filesystem::path root, CertificateFiles certificates, ConnectionLimits limits)
    : root_(std::filesystem::weakly_canonical(root)), certificates_(std::move(certificates)), limits_(limits) {}

StaticFileServer::~StaticFileServer() { Stop(); }

void StaticFileServer::Start(const std::string& host, int port) {
    server_ = std::make_unique<httplib::SSLServer>(certificates_.serverCertificate.c_str(),
                                                   certificates_.serverKey.c_str());
    if (!server_->is_valid()) throw platform::NetError("cannot load the server certificate or key");
    deadlines_ = std::make_unique<ConnectionDeadlines>(limits_.headerTime, limits_.idleTime);
    deadlines_->Attach(server_->ssl_context());
    server_->new_task_queue = [max = limits_.maxConnections] { return new ConnectionThreads(max); };
    server_->set_keep_alive_timeout(limits_.idleTime.count());
    // Headers and body leave in separate writes: with Nagle on, every reply
    // would wait out the client's delayed acknowledgement (about 40 ms).
    server_->set_tcp_nodelay(true);
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Request record{req.method, req.path, 404, 0};
        std::optional<int> forced;
        {
            std::lock_guard lock(mutex_);
            if (auto it = overrides_.find(req.path); it != overrides_.end()) forced = it->second;
        }
        if (forced) {
            record.status = *forced;
        } else if (auto file = ResolveServedPath(root_, req.path)) {
            record.status = AnswerWithFile(*file, req, res);
            record.bytes = res.body.size();
        }
        res.status = record.status;
        Record(std::move(record));
    });
    // Every other method is refused, and logged like the requests it serves.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        deadlines_->HeadComplete(req.ssl);
        if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
        res.status = 405;
        Record(Request{req.method, req.path, 405, 0});
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        deadlines_->AnswerSent(req.ssl);
    });
    // SO_REUSEADDR, not httplib's SO_REUSEPORT: no other socket may bind the
    // port while the server holds it.
    server_->set_socket_options([this](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listenSocket_ = socket;
    });
    host_ = host;
    if (port == 0) {
        port_ = server_->bind_to_any_port(host);
    } else {
        port_ = server_->bind_to_port(host, port) ? port : -1;
    }
    if (port_ <= 0) throw platform::NetError("cannot listen on " + host + ":" + std::to_string(port));
    // httplib listens with a backlog of five: in a burst of connections the
    // kernel would drop handshakes, and each client would wait a second or
    // more to try again.
    if (::listen(listenSocket_, SOMAXCONN) != 0) {
        platform::Log::Warning("devserver: cannot widen the listen backlog: " + std::string(std::strerror(errno)));
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs: wait for it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StaticFileServer::Stop() {
    if (!server_) return;
    // Connections waiting on a slow client end now, not at their deadline.
    deadlines_->CloseAll();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    deadlines_.reset();
}

std::string StaticFileServer::baseAddress() const {
    return "https://" + host_ + ":" + std::to_string(port_) + "/";
}

void StaticFileServer::Record(Request request) {
    std::function<void(const Request&)> listener;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        listener = listener_;
    }
    if (listener) listener(request);
}

std::vector<StaticFileServer::Request> StaticFileServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void StaticFileServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void StaticFileServer::OverrideStatus(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    overrides_[path] = status;
}

void StaticFileServer::ClearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

}  // namespace quarnel::devserver
