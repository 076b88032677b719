// The store's lists from a file server: the text lists (one "path|md5|size"
// style record per line) and the JSON resource list. Whatever the bytes, the
// parsers return records or throw typed errors, and every record's path stays
// a safe relative path of printable text.
#include "fuzz/FuzzCheck.h"
#include "platform/core/Error.h"
#include "platform/core/PrintableText.h"
#include "resource/BundleContainer.h"
#include "resource/TextListRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace quarnel;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : TextListRecord::SplitLines(text)) {
        Check(line.find('\n') == std::string::npos);
        if (auto record = TextListRecord::Parse(line)) {
            Check(TextListRecord::IsSafeRelativePath(record->localPath));
            Check(platform::IsPrintableText(record->localPath));
        }
    }
    try {
        BundleContainer::Parse(text);
    } catch (const platform::Error&) {
        // Unreadable lists are refused with a typed error.
    }
    return 0;
}
