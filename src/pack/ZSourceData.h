#pragma once

#include "pack/Bytes.h"

#include <string>

namespace quarnel::pack {

// One file handed to the pack writer.
struct ZSourceData {
    std::string name;
    Bytes data;
    // Filled by the writer: `data` as an LZ4 chunk stream.
    Bytes cmpdata;
};

}  // namespace quarnel::pack
