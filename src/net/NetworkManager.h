#pragma once

#include "net/NetworkEvent.h"
#include "net/NetworkScripts.h"
#include "net/Reachability.h"
#include "net/SocketClient.h"

#include "platform/scene/Component.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::net {

// The manager through which the scripts use the game-server connection. It
// owns the socket client, polls it every frame, and hands every queued
// network event, in order, to Network.OnSocket. Events wait in the
// process-wide queue while the scripts cannot take them.
class NetworkManager : public platform::ComponentOf<NetworkManager> {
public:
    static constexpr std::string_view kTypeName = "NetworkManager";

    NetworkManager();
    // A copy shares the script side and reachability, not the connection.
    NetworkManager(const NetworkManager& other);
    ~NetworkManager() override;

    // Thread-safe: queues an event for delivery by the next Update.
    static void AddEvent(int event, std::vector<std::uint8_t> data);

    // Created on first use, with the settings of AppConfig::Current().
    SocketClient& socketClient();

    void SetScripts(std::shared_ptr<NetworkScripts> scripts);
    void SetReachability(std::shared_ptr<const Reachability> reachability);

    // Network.Start() and Network.Unload().
    void OnInit();
    void Unload();

    void Connect(const std::string& address, std::int32_t port);
    // Closes the connection; posts no event.
    void Disconnect();
    void Send(std::span<const std::uint8_t> buffer);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Deliver();

    std::deque<NetworkEvent> tempEvents_;
    std::unique_ptr<SocketClient> socket_;
    std::shared_ptr<NetworkScripts> scripts_;
    std::shared_ptr<const Reachability> reachability_;
};

}  // namespace quarnel::net
