#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarnel {

// The file server's small JSON maps (the version map and the download
// location map): an array of objects, each naming two string members.
struct ServerMap {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // The members `key` and `value` of each object, in order; nullopt when
    // the body is not an array of objects whose two members are strings.
    static std::optional<Pairs> ReadPairs(const std::string& body, const char* key, const char* value);
};

}  // namespace quarnel
