#include "platform/web/WebClient.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <curl/curl.h>

namespace quarnel::platform {

WebClient::WebClient(Engine& engine) : engine_(engine), multi_(curl_multi_init()), share_(curl_share_init()) {
    if (!multi_ || !share_) throw NetError("cannot create the web client");
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    hook_ = engine_.AddBeforeRoutinesHook([this] { Poll(); });
}

WebClient::~WebClient() {
    engine_.RemoveHook(hook_);
    // Scripts and components may hold requests past the engine's end: each
    // still in flight ends now, so none waits forever and none keeps the
    // shared cache in use (it could not be freed then).
    const auto active = std::move(active_);
    active_.clear();
    for (const auto& [easy, request] : active) {
        curl_multi_remove_handle(multi_, easy);
        try {
            request->Fail("the engine ended before the transfer");
        } catch (const std::exception& error) {
            Log::Error("web request " + request->url() + ": " + error.what());
        }
    }
    curl_multi_cleanup(multi_);
    if (curl_share_cleanup(share_) != CURLSHE_OK) Log::Error("the web client's shared cache is still in use");
}

void WebClient::Start(const WebRequestPtr& request) {
    CURL* easy = request->Prepare();
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        request->Fail("cannot start the transfer");
        throw NetError("cannot start " + request->url());
    }
    active_[easy] = request;
}

void WebClient::Abort(WebRequest& request) {
    auto it = active_.find(request.easy_);
    if (it == active_.end()) return;
    WebRequestPtr keep = it->second;
    curl_multi_remove_handle(multi_, it->first);
    active_.erase(it);
    keep->Finish(CURLE_ABORTED_BY_CALLBACK);
}

void WebClient::Poll() {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = active_.find(message->easy_handle);
        if (it == active_.end()) continue;
        WebRequestPtr request = it->second;
        CURLcode code = message->data.result;
        curl_multi_remove_handle(multi_, it->first);
        active_.erase(it);
        request->Finish(code);
    }
}

}  // namespace quarnel::platform
