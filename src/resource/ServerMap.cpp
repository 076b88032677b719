/*
 * Turns a JSON array into string pairs, all or nothing: one item of the wrong shape discards the
 * pairs already read.
 */
#include "resource/ServerMap.h"

#include <nlohmann/json.hpp>

namespace quarnel {

std::optional<ServerMap::Pairs> ServerMap::ReadPairs(const std::string& body, const char* key, const char* value) {
    // With exceptions switched off, malformed text comes back as a discarded value instead of
    // throwing.
    nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_array()) return std::nullopt;
    // An empty array gives an empty list, not nullopt; repeated keys are all kept.
    Pairs pairs;
    for (const auto& item : document) {
        if (!item.is_object()) return std::nullopt;
        auto k = item.find(key);
        auto v = item.find(value);
        if (k == item.end() || v == item.end() || !k->is_string() || !v->is_string()) return std::nullopt;
        pairs.emplace_back(k->get<std::string>(), v->get<std::string>());
    }
    return pairs;
}

}  // namespace quarnel
