/*
 * Builds a message from a name, a body of any type and a type string, and renders the three as
 * labelled lines of text. An empty body or type is shown as "null".
 */
#include "framework/Message.h"

#include <cstdint>

namespace quarnel {
namespace {

// Text of the body for the bodies the framework sends; others show their kind.
std::string BodyText(const std::any& body) {
    if (!body.has_value()) return "null";
    // any_cast matches the exact stored type, so a float or a struct falls through to its type
    // name.
    if (const auto* s = std::any_cast<std::string>(&body)) return *s;
    if (const auto* s = std::any_cast<const char*>(&body)) return *s;
    if (const auto* n = std::any_cast<int>(&body)) return std::to_string(*n);
    if (const auto* n = std::any_cast<std::int64_t>(&body)) return std::to_string(*n);
    // std::to_string prints six decimals: 0.5 becomes "0.500000".
    if (const auto* n = std::any_cast<double>(&body)) return std::to_string(*n);
    return body.type().name();
}

}  // namespace

Message::Message(std::string name, std::any body, std::string type)
    : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

std::string Message::ToString() const {
    return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) +
           "\nType:" + (m_type.empty() ? std::string("null") : m_type);
}

}  // namespace quarnel
