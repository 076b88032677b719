/*
 * Stands in for a client connection in handler tests. Outgoing bodies are stored in call order, so
 * a test compares whole vectors after the scripts have run. Message and Text build the bodies fed
 * in as well as those expected back.
 */
#pragma once

#include "net/GameSession.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::netscript::testing {

using Bytes = std::vector<std::uint8_t>;

// A session that keeps what the handlers do with it; no network.
class FakeSession : public net::GameSession {
public:
    explicit FakeSession(std::uint64_t id) : id_(id), peer_("peer" + std::to_string(id)) {}

    std::uint64_t id() const override { return id_; }
    const std::string& peer() const override { return peer_; }
    // A span only views the caller's bytes, so they are copied to outlast the call.
    void Send(std::span<const std::uint8_t> body) override { sent.emplace_back(body.begin(), body.end()); }
    void Broadcast(std::span<const std::uint8_t> body) override { broadcast.emplace_back(body.begin(), body.end()); }
    void Close(const std::string& reason) override { closedFor = reason; }

    std::vector<Bytes> sent;
    std::vector<Bytes> broadcast;
    std::string closedFor;

private:
    std::uint64_t id_;
    std::string peer_;
};

// A message body: the uint16 code, then `rest`.
inline Bytes Message(std::uint16_t code, const Bytes& rest = {}) {
    Bytes body(2 + rest.size());
    // Low byte first: code 4242 is 0x1092, so the body starts 0x92, 0x10.
    body[0] = static_cast<std::uint8_t>(code & 0xFF);
    body[1] = static_cast<std::uint8_t>(code >> 8);
    std::copy(rest.begin(), rest.end(), body.begin() + 2);
    return body;
}

inline Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace quarnel::netscript::testing
