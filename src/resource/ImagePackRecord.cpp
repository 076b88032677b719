/*
 * Folds a path and checksum record into a map and adds single lines to it. Loading compacts the
 * file as a side effect, but only after meeting a repeated path, so a plain load leaves it
 * untouched. Appending does not look at the earlier entries, which is why repeats can build up
 * until the next load.
 */
#include "resource/ImagePackRecord.h"

#include "platform/core/Error.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"

#include <fstream>
#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

std::string Line(const std::string& path, const std::string& md5) { return path + "|" + md5 + "\n"; }

bool EndsWithLineFeed(const fs::path& record, std::uintmax_t size) {
    // An empty file needs no line feed before its first line, and `size - 1` would wrap around at
    // 0.
    if (size == 0) return true;
    std::ifstream in(record, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - 1));
    return in.get() == '\n';
}

}  // namespace

std::map<std::string, std::string> ImagePackRecord::LoadFolded(const fs::path& record) {
    std::map<std::string, std::string> entries;
    if (!fs::exists(record)) return entries;
    const std::vector<std::uint8_t> bytes = StoredFile::Read(record);
    bool repeated = false;
    for (const std::string& line : TextListRecord::SplitLines(std::string(bytes.begin(), bytes.end()))) {
        std::optional<TextListRecord> parsed = TextListRecord::Parse(line);
        if (!parsed || !parsed->md5) continue;
        auto [at, added] = entries.insert_or_assign(parsed->localPath, *parsed->md5);
        repeated = repeated || !added;
    }
    if (repeated) {
        std::string text;
        for (const auto& [path, md5] : entries) text += Line(path, md5);
        StoredFile::WriteText(record, text);
    }
    return entries;
}

void ImagePackRecord::Append(const fs::path& record, const std::string& path, const std::string& md5) {
    std::error_code missing;
    // Measured before the stream opens, because append mode creates a missing file; a failed write
    // needs the old length to cut back to.
    const std::uintmax_t before = fs::file_size(record, missing);
    const bool exists = !missing;
    const std::string text = (exists && !EndsWithLineFeed(record, before) ? "\n" : "") + Line(path, md5);
    std::ofstream out(record, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write error that shows only then still reaches the test
    // below.
    out.close();
    if (out) return;
    std::error_code ignored;
    if (exists) {
        fs::resize_file(record, before, ignored);
    } else {
        fs::remove(record, ignored);
    }
    throw platform::IoError("cannot write " + record.string());
}

}  // namespace quarnel
