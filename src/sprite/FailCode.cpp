/*
 * Maps each packing result to its name for messages, and falls back to the number for a value that
 * has none.
 */
#include "sprite/FailCode.h"

namespace quarnel::sprite {

std::string FailCodeName(FailCode code) {
    // There is no default case, so a value such as 42 leaves the switch and comes back as "42". A
    // new code needs its own case here, or it too reads as a number.
    switch (code) {
    case FailCode::Success: return "Success";
    case FailCode::FailedParsingArguments: return "FailedParsingArguments";
    case FailCode::ImageExporter: return "ImageExporter";
    case FailCode::MapExporter: return "MapExporter";
    case FailCode::NoImages: return "NoImages";
    case FailCode::ImageNameCollision: return "ImageNameCollision";
    case FailCode::FailedToLoadImage: return "FailedToLoadImage";
    case FailCode::FailedToPackImage: return "FailedToPackImage";
    case FailCode::FailedToCreateImage: return "FailedToCreateImage";
    case FailCode::FailedToSaveImage: return "FailedToSaveImage";
    case FailCode::FailedToSaveMap: return "FailedToSaveMap";
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

}  // namespace quarnel::sprite
