// Archive index reader on arbitrary bytes.
#include "platform/core/Error.h"
#include "sprite/JmxaIndex.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Passing the size explicitly keeps zero bytes in the stream instead of ending it at the first
    // one.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t entries = 0;
    try {
        sprite::JmxaIndex::Read(in, [&](const sprite::JmxaIndex::Entry& entry) {
            // Reading fields of the entry into a sum that the return value depends on keeps these
            // reads from being dropped as dead work.
            entries += entry.info.jxtData.size() + entry.picId % 2;
        });
    } catch (const platform::Error&) {
    }
    return entries == static_cast<std::size_t>(-1);
}
