#pragma once

#include <cstdint>
#include <string>

namespace quarnel::sprite {

// Result of ImagePacker::PackImage. The packer here produces only Success,
// FailedToPackImage and FailedToSaveImage; the other codes keep their numbers.
enum class FailCode : std::int32_t {
    Success = 0,
    FailedParsingArguments = 1,
    ImageExporter = 2,
    MapExporter = 3,
    NoImages = 4,
    ImageNameCollision = 5,
    FailedToLoadImage = 6,
    FailedToPackImage = 7,
    FailedToCreateImage = 8,
    FailedToSaveImage = 9,
    FailedToSaveMap = 10,
};

// The code's name ("FailedToPackImage"); the number as text for other values.
std::string FailCodeName(FailCode code);

}  // namespace quarnel::sprite
