#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel {

// Writes legacy image archives (.jmg, .pmg) as ImageArchive reads them: the
// index, then each record in the order given.
class ImageArchiveWriter {
public:
    struct Record {
        // The file name kept in the index ("lobby.png"): UTF-8, at most 23
        // bytes, with a "." after the picture's name.
        std::string fileName;
        int formatCode = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> data;
    };

    // Throws ArgumentError for more than 65535 records, a file name the index
    // cannot hold, or an archive past 2 GiB (positions are signed 32-bit).
    static std::vector<std::uint8_t> Write(const std::vector<Record>& records);
};

}  // namespace quarnel
