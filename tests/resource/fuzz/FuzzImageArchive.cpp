// Legacy image archives (.jmg, .pmg) as the store reads them: whatever the
// bytes, the index gives entries with a picture name or a typed error, and
// every record becomes a texture of a known format whose bytes fit it, or a
// typed error, without allocating more than the record holds.
#include "fuzz/FuzzCheck.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "resource/ImageArchive.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace quarnel;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ImageArchive::ImageInfo> entries;
    try {
        ImageArchive::ReadIndex(in, "fuzz.jmg", [&](ImageArchive::ImageInfo info) { entries.push_back(std::move(info)); });
    } catch (const platform::Error&) {
        // A bad index ends the reading; the entries before it stay.
    }
    for (const ImageArchive::ImageInfo& info : entries) {
        Check(!info.name.empty() && info.name.find('.') == std::string::npos && platform::IsValidUtf8(info.name));
        try {
            const platform::Texture2DPtr texture = ImageArchive::ReadRecord(in, info, platform::FilterMode::Point);
            Check(texture->width() > 0 && texture->height() > 0);
            Check(platform::TextureFormatName(texture->formatCode()).has_value());
            Check(texture->rawData().size() + ImageArchive::RECORD_HEADER_SIZE == static_cast<std::size_t>(info.size));
        } catch (const platform::Error&) {
            // A corrupt record is refused with a typed error.
        }
    }
    return 0;
}
