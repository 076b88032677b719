// The file server's version and download-location maps and the text list
// records: whatever the bytes, a map reads as its pairs or as nothing, a
// resource version is used only when it is a plain token that cannot reshape
// an address, and every list record keeps a stripped, safe local path.
#include "fuzz/FuzzCheck.h"
#include "resource/ResourceVersion.h"
#include "resource/ServerMap.h"
#include "resource/TextListRecord.h"

#include <cstdint>
#include <string>

using namespace quarnel;
using fuzz::Check;

namespace {

bool IsToken(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

void CheckVersion(const std::string& version) {
    if (!ResourceVersion::IsSafe(version)) return;
    Check(!version.empty() && version.size() <= ResourceVersion::kMaxLength);
    for (char c : version) Check(IsToken(c));
    Check(version.front() != '.' && version.find("..") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (auto versions = ServerMap::ReadPairs(body, "ExeVer", "DataVer")) {
        for (const auto& [exe, version] : *versions) CheckVersion(version);
    }
    if (auto locations = ServerMap::ReadPairs(body, "Platform", "Url")) {
        for (const auto& [label, url] : *locations) Check(label.size() + url.size() <= size);
    }
    for (const std::string& line : TextListRecord::SplitLines(body)) {
        auto record = TextListRecord::Parse(line);
        if (!record) continue;
        Check(record->localPath == TextListRecord::Strip(record->path));
        Check(!record->localPath.empty());
        if (record->md5) Check(*record->md5 == TextListRecord::Strip(*record->md5));
    }
    return 0;
}
