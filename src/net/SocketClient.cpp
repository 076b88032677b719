/*
 * Joins the TCP connection, the frame accumulator and the event queue. Outgoing bodies are encoded
 * and handed to the connection; incoming bytes go from byteBuffer_ through the accumulator and
 * leave as Message events. Failures while reading meet in OnDisconnected, which closes first and
 * then reports. OnRegister must come before any received data, as OnReceive throws without an
 * accumulator.
 */
#include "net/SocketClient.h"

#include "net/Frame.h"
#include "net/Protocal.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <limits>

namespace quarnel::net {
namespace {

// The callbacks hold the queue by reference, so it must outlive the connection. A failed open,
// such as an unresolved name, is logged without an event.
TcpConnection::Listener ListenerFor(NetworkEventQueue& events) {
    return {
        .connected = [&events] { events.Add({Protocal::Connect, {}}); },
        .connectFailed =
            [&events](const std::string& message) {
                events.Add({Protocal::Exception, {}});
                platform::Log::Error("ConnectServer failed:>" + message);
            },
        .openFailed = [](const std::string& message) { platform::Log::Error(message); },
    };
}

const char* DisTypeName(DisType kind) { return kind == DisType::Exception ? "Exception" : "Disconnect"; }

}  // namespace

SocketClient::SocketClient(SocketSettings settings, std::shared_ptr<const Reachability> reachability,
                           NetworkEventQueue& events)
    : settings_(settings),
      reachability_(std::move(reachability)),
      events_(events),
      client_(settings.connectTimeout, ListenerFor(events)) {}

bool SocketClient::connected() const { return client_.connected(); }
bool SocketClient::canread() const { return client_.available() > 0; }

// Running it again replaces the accumulator and so drops any partial frame.
void SocketClient::OnRegister() { memoryStream_.emplace(); }

void SocketClient::OnRemove() {
    Close();
    memoryStream_.reset();
}

void SocketClient::SetReachability(std::shared_ptr<const Reachability> reachability) {
    reachability_ = std::move(reachability);
}

void SocketClient::ConnectServer(const std::string& host, std::int32_t port) {
    try {
        // Closing comes first, so the old connection ends even when the port is refused or the
        // network is unreachable.
        Close();
        // Checked before the cast below, which would wrap: 65536 would become port 0.
        if (port < 0 || port > std::numeric_limits<std::uint16_t>::max()) {
            throw platform::ArgumentError("port " + std::to_string(port) + " is out of range");
        }
        // Asked before the lookup: with no network there is nothing to look up with.
        if (!reachability_->IsReachable()) {
            events_.Add({Protocal::Internet, {}});
            return;
        }
        client_.Open(host, static_cast<std::uint16_t>(port));
    } catch (const std::exception& error) {
        Close();
        platform::Log::Error(error.what());
    }
}

void SocketClient::WriteMessage(std::span<const std::uint8_t> message) {
    if (message.empty()) return;
    // Send can still return false after the check, as it tests the state again under its own lock.
    // True means the frame was queued, not that it has reached the peer.
    if (!client_.connected() || !client_.Send(Frame::Encode(message, settings_.xorKey))) {
        platform::Log::Error("client.connected----->>false");
    }
}

void SocketClient::OnRead() {
    try {
        if (!client_.connected()) return;
        // Received without asking for the available count first, so that a
        // peer that closed or reset the connection is noticed here too.
        std::size_t count = client_.Receive(byteBuffer_);
        // Zero means nothing is waiting; a peer that closed arrives as an exception instead. Each
        // call reads once, so 20000 waiting bytes need at least three calls at 8192 each.
        if (count == 0) return;
        OnReceive(byteBuffer_.data(), count);
        byteBuffer_.fill(0);
    } catch (const std::exception& error) {
        // Bad frames thrown by OnReceive end up here as well as read errors.
        OnDisconnected(DisType::Exception, error.what());
    }
}

void SocketClient::Close() {
    byteBuffer_.fill(0);
    // Without this, half a frame from the old connection would be joined to the first bytes of the
    // next one.
    if (memoryStream_) memoryStream_->Clear();
    client_.Close();
}

FrameAccumulator& SocketClient::Accumulator() {
    if (!memoryStream_) throw platform::StateError("SocketClient: OnRegister has not run");
    return *memoryStream_;
}

void SocketClient::OnReceive(const std::uint8_t* bytes, std::size_t length) {
    FrameAccumulator& accumulator = Accumulator();
    accumulator.Append({bytes, length}, settings_.xorKey);
    auto collect = [this](FrameBytes body) { received_.push_back({Protocal::Message, std::move(body)}); };
    // Posted together under one lock; the frames before a bad one still go out.
    try {
        accumulator.CutFrames(collect);
    } catch (...) {
        // AddAll also empties received_, so these frames are not posted again with the next batch.
        events_.AddAll(received_);
        throw;
    }
    events_.AddAll(received_);
}

void SocketClient::OnDisconnected(DisType kind, const std::string& message) {
    Close();
    // Receive throws this text when the connection was not open to begin with, so there is no new
    // break to report.
    if (message == TcpConnection::kClosedMessage) return;
    events_.Add({kind == DisType::Exception ? Protocal::Exception : Protocal::Disconnect, {}});
    platform::Log::Error("Connection was closed by the server:>" + message + " Distype:>" + DisTypeName(kind));
}

}  // namespace quarnel::net
