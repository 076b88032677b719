#pragma once

#include "pack/Bytes.h"
#include "publish/SourceTree.h"

#include <vector>

namespace quarnel::publish {

// Writes an asset archive: a ZIP whose entries are the files under their
// paths. The bytes depend only on the paths and contents: entries in the
// order given, every entry dated 1980-01-01 00:00 with mode 0644, no comment.
class AssetArchiveWriter {
public:
    // The first DOS date, in the ZIP fields' encoding.
    static constexpr unsigned kDosDate = (0u << 9) | (1u << 5) | 1u;
    static constexpr unsigned kDosTime = 0;

    // Throws FormatError when libzip refuses an entry, IoError when a file
    // cannot be read.
    static pack::Bytes Write(const std::vector<SourceFile>& files);
};

}  // namespace quarnel::publish
