#include "platform/web/WebRequest.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebClient.h"
#include "platform/web/WebSettings.h"

#include <curl/curl.h>

namespace quarnel::platform {
namespace {

constexpr const char* kSystemCertificates = "/etc/ssl/certs";
constexpr long kReceiveBufferSize = 512L * 1024;

size_t Append(char* data, size_t size, size_t count, void* context) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(context);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

int Progress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    if (total > 0) static_cast<WebRequest*>(context)->SetProgress(static_cast<float>(now) / static_cast<float>(total));
    return 0;
}

void InitialiseCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done) throw NetError("libcurl could not be initialised");
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() { Release(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    request->requestBody_ = std::move(body);
    request->SetRequestHeader("Content-Type", std::move(contentType));
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

CURL* WebRequest::Prepare() {
    if (started_) throw StateError("a web request is sent only once: " + url_);
    started_ = true;
    InitialiseCurlOnce();
    easy_ = curl_easy_init();
    if (!easy_) throw NetError("cannot create a web request");
    const WebSettings& settings = WebSettings::Current();
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
    // The transfer only moves on when the frame loop polls: a large receive
    // buffer takes what has arrived in one poll rather than 16 KiB of it.
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_CAPATH, kSystemCertificates);
    if (settings.caFile) curl_easy_setopt(easy_, CURLOPT_CAINFO, settings.caFile->c_str());
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.requestTimeoutSeconds * 1000));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutSeconds * 1000));
    if (method_ == "POST") {
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, requestBody_.data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) list = curl_slist_append(list, (name + ": " + value).c_str());
    headerList_ = list;
    if (list) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
    if (Engine* engine = Engine::Current()) curl_easy_setopt(easy_, CURLOPT_SHARE, engine->Service<WebClient>().share());
    return easy_;
}

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    if (FileAddress::IsFileAddress(url_)) {
        ReadLocalFile();
        return std::static_pointer_cast<WebRequest>(shared_from_this());
    }
    Engine* engine = Engine::Current();
    if (!engine) throw StateError("asynchronous web requests need a running engine");
    auto self = std::static_pointer_cast<WebRequest>(shared_from_this());
    engine->Service<WebClient>().Start(self);
    return self;
}

void WebRequest::SendBlocking() {
    if (FileAddress::IsFileAddress(url_)) {
        ReadLocalFile();
        return;
    }
    CURL* easy = Prepare();
    Finish(curl_easy_perform(easy));
}

void WebRequest::Abort() {
    if (isDone()) return;
    if (Engine* engine = Engine::Current()) engine->Service<WebClient>().Abort(*this);
}

void WebRequest::Finish(int curlCode) {
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &newConnections_);
    if (curlCode != CURLE_OK) {
        result_ = WebResult::ConnectionError;
        error_ = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (responseCode_ >= 400) {
        result_ = WebResult::ProtocolError;
        error_ = "HTTP " + std::to_string(responseCode_);
    } else {
        result_ = WebResult::Success;
    }
    Release();
    Complete();
}

void WebRequest::Fail(std::string reason) {
    result_ = WebResult::ConnectionError;
    error_ = std::move(reason);
    Release();
    Complete();
}

void WebRequest::Release() {
    if (easy_) curl_easy_cleanup(easy_);
    easy_ = nullptr;
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
}

void WebRequest::ReadLocalFile() {
    if (started_) throw StateError("a web request is sent only once: " + url_);
    if (method_ != "GET") throw StateError("file addresses are only read: " + url_);
    started_ = true;
    const std::optional<std::filesystem::path> path = FileAddress::ToPath(url_);
    result_ = WebResult::ConnectionError;
    if (path && FileAddress::IsReadable(*path)) {
        try {
            body_ = ReadFileBytes(*path);
            result_ = WebResult::Success;
        } catch (const IoError& error) {
            Log::Warning(error.what());
        }
    }
    if (result_ != WebResult::Success) error_ = "cannot read " + url_;
    Complete();
}

Texture2DPtr WebRequest::texture() const {
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (body_.empty() || !texture->LoadImage(body_)) return nullptr;
    return texture;
}

}  // namespace quarnel::platform
