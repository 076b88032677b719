#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;

namespace quarnel::platform {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

// One HTTP(S) request. Asynchronous sends are driven by the engine's web
// client and complete on the main thread; blocking sends return when done.
// The server certificate chain and host name are always verified. A local
// file address (FileAddress) is read in the sending call; a file that cannot
// be read fails as a connection error.
class WebRequest final : public AsyncOperation {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    ~WebRequest() override;

    void SetRequestHeader(std::string name, std::string value);
    // Starts the transfer through the current engine; yield the request to wait.
    std::shared_ptr<WebRequest> SendWebRequest();
    // Runs the transfer to its end on this thread.
    void SendBlocking();
    // Ends an asynchronous transfer now; it completes as a connection error.
    void Abort();

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    WebResult result() const { return result_; }
    bool isNetworkError() const { return result_ == WebResult::ConnectionError; }
    bool isHttpError() const { return result_ == WebResult::ProtocolError; }
    // Ended without the resource: a network failure or an HTTP error status.
    bool failed() const { return isNetworkError() || isHttpError(); }
    long responseCode() const { return responseCode_; }
    // Why it failed, for log lines; empty on success.
    const std::string& error() const { return error_; }
    const std::vector<std::uint8_t>& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // The body decoded as a PNG or JPEG picture, or nullptr.
    Texture2DPtr texture() const;
    std::uint64_t downloadedBytes() const { return body_.size(); }
    // Connections this request had to open (0 when it reused one).
    long newConnections() const { return newConnections_; }

private:
    friend class WebClient;
    WebRequest(std::string method, std::string url);
    CURL* Prepare();
    void Finish(int curlCode);
    // Ends the transfer without a response, as a connection error.
    void Fail(std::string reason);
    // Frees the transfer's handle once it has ended: a handle keeps the
    // engine's shared cache in use, and connections live on in that cache.
    void Release();
    // A "file://" address is read here, at once and only with GET.
    void ReadLocalFile();

    std::string method_;
    std::string url_;
    std::string requestBody_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::uint8_t> body_;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    long newConnections_ = 0;
    std::string error_;
    CURL* easy_ = nullptr;
    void* headerList_ = nullptr;
    char errorBuffer_[256] = {};
    bool started_ = false;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace quarnel::platform
