#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace quarnel::sprite {

// Builds a role picture archive from a JSON description and PNG frame
// strips (frames stacked vertically, frame 0 at the top):
//
//   { "packageId": 1,
//     "pictures": [ { "part": "Body", "picId": 1, "png": "body.png",
//                     "animations": [ { "id": 4, "frames": 2 }, { "id": 12, "frames": 1 } ] } ] }
//
// The strip's frames go to the listed animations in order; PNG paths are
// relative to the description's folder. Throws FormatError for a bad
// description or picture, IoError for a file that cannot be read.
class JmxaDescription {
public:
    static std::vector<std::uint8_t> Build(const std::filesystem::path& descriptionFile);
};

}  // namespace quarnel::sprite
