#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quarnel {

// One file of an image-pack list on its way from the server into the store.
struct PackedResourceInfo {
    // The list it came from; its local record is `data`/txtName.
    std::string txtName;
    // The record's path.
    std::string fileName;
    // The unpacked file in the store.
    std::filesystem::path depressSavePath;
    // The downloaded LZ4 chunk stream: depressSavePath + ".lz4".
    std::filesystem::path loadSavePath;
    // Packed size: the length of the ".lz4" file.
    std::int32_t size = 0;

    // An entry without its files, which the unpacking cannot handle.
    bool empty() const { return depressSavePath.empty() || loadSavePath.empty(); }
};

}  // namespace quarnel
