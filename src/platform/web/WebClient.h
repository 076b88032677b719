#pragma once

#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"

#include <map>
#include <memory>

typedef void CURLM;
typedef void CURLSH;

namespace quarnel::platform {

// The engine's driver of asynchronous web requests: one libcurl multi handle
// polled once per frame (before routines resume), and one shared cache of
// connections, DNS answers and TLS sessions for every request.
class WebClient final : public EngineService {
public:
    explicit WebClient(Engine& engine);
    ~WebClient() override;

    void Start(const WebRequestPtr& request);
    void Abort(WebRequest& request);
    void Poll();
    std::size_t inFlight() const { return active_.size(); }

    // The shared cache, for blocking sends on the main thread.
    CURLSH* share() const { return share_; }

private:
    Engine& engine_;
    CURLM* multi_;
    CURLSH* share_;
    Engine::HookId hook_;
    std::map<CURL*, WebRequestPtr> active_;
};

}  // namespace quarnel::platform
