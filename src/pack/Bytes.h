#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quarnel::pack {

using Bytes = std::vector<std::uint8_t>;
// Input shared by a step-wise task and the nested tasks it starts.
using SharedBytes = std::shared_ptr<const Bytes>;

}  // namespace quarnel::pack
