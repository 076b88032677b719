/*
 * Ties the script side to one lazily created socket client. Each Update polls the socket, which
 * puts its events on the process-wide queue, then drains that queue into the scripts through
 * Deliver. AddEvent feeds the same queue, so posted events and socket events share one order.
 * Awake has to run before the first Update that reads data, since it prepares the receive side.
 */
#include "net/NetworkManager.h"

#include "net/FixedReachability.h"
#include "net/NetworkEventQueue.h"
#include "net/Protocal.h"

#include "platform/config/AppConfig.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"

namespace quarnel::net {

NetworkManager::NetworkManager() : reachability_(std::make_shared<FixedReachability>(true)) {}

// The copy starts with no socket and no pending events; it builds its own client on first use.
NetworkManager::NetworkManager(const NetworkManager& other)
    : ComponentOf(other), scripts_(other.scripts_), reachability_(other.reachability_) {}

NetworkManager::~NetworkManager() = default;

void NetworkManager::AddEvent(int event, std::vector<std::uint8_t> data) {
    NetworkEventQueue::Process().Add({event, std::move(data)});
}

SocketClient& NetworkManager::socketClient() {
    // The config is read only when the client is created, so a later config change does not reach
    // it. If FromConfig throws, socket_ stays null and the next call tries again.
    if (!socket_) {
        socket_ = std::make_unique<SocketClient>(SocketSettings::FromConfig(platform::AppConfig::Current()),
                                                 reachability_);
    }
    return *socket_;
}

void NetworkManager::SetScripts(std::shared_ptr<NetworkScripts> scripts) { scripts_ = std::move(scripts); }

void NetworkManager::SetReachability(std::shared_ptr<const Reachability> reachability) {
    reachability_ = std::move(reachability);
    // A client not yet created needs nothing here, because it picks up reachability_ when it is
    // built.
    if (socket_) socket_->SetReachability(reachability_);
}

void NetworkManager::OnInit() {
    if (scripts_) scripts_->Call("Start");
}

void NetworkManager::Unload() {
    if (scripts_) scripts_->Call("Unload");
}

void NetworkManager::Connect(const std::string& address, std::int32_t port) {
    socketClient().ConnectServer(address, port);
}

void NetworkManager::Disconnect() { socketClient().Close(); }

void NetworkManager::Send(std::span<const std::uint8_t> buffer) { socketClient().WriteMessage(buffer); }

void NetworkManager::Awake() { socketClient().OnRegister(); }

void NetworkManager::Update() {
    SocketClient& socket = socketClient();
    if (socket.connected()) {
        // Reading comes before the reachability check, so frames that have already arrived are
        // queued ahead of the Internet event.
        socket.OnRead();
        if (!reachability_->IsReachable()) {
            socket.Close();
            AddEvent(Protocal::Internet, {});
        }
    }
    // Returning here leaves the events in the process-wide queue, in order, until OnSocket can be
    // called.
    if (!scripts_ || !scripts_->HasOnSocket()) return;
    Deliver();
}

void NetworkManager::Deliver() {
    // Events a script posts while this runs wait for the next frame.
    NetworkEventQueue::Process().MoveAllTo(tempEvents_);
    // The local copy keeps the script object alive even if a handler calls SetScripts during the
    // loop.
    std::shared_ptr<NetworkScripts> scripts = scripts_;
    while (!tempEvents_.empty()) {
        // Taken off the queue before the call, so an event whose handler throws is logged once and
        // not delivered again. The local event owns the bytes that the span below points into.
        NetworkEvent event = std::move(tempEvents_.front());
        tempEvents_.pop_front();
        std::optional<std::span<const std::uint8_t>> data;
        if (!event.data.empty()) data = std::span<const std::uint8_t>(event.data);
        try {
            scripts->OnSocket(event.code, data);
        } catch (...) {
            platform::Log::Error("Network.OnSocket(" + std::to_string(event.code) + ") failed: " +
                                 platform::CurrentErrorText());
        }
    }
}

void NetworkManager::OnDestroy() {
    // Tests socket_ directly, because socketClient() would create a client just to remove it.
    if (socket_) socket_->OnRemove();
    platform::Log::Info("~NetworkManager was destroy");
}

}  // namespace quarnel::net
