/*
 * Stages the files of one group and then the list that describes them. Each file is read once, and
 * its staged copy and its record both come from those bytes, so the two agree even if the source
 * changes meanwhile.
 */
#include "publish/PackedListPublisher.h"

#include "pack/LZ4ChunkStreamWriter.h"
#include "publish/ServerLayout.h"
#include "resource/ExtensionUtil.h"

namespace quarnel::publish {
namespace {

// Data and image lists share this folder, so a data list and an image list of the same name claim
// the same file, and StagingTree refuses the second.
std::string ListFile(const SourceGroup& list) {
    return ServerLayout::Join(ServerLayout::RESOURCES_PACKED, list.name + ".dat");
}

}  // namespace

void PackedListPublisher::PublishData(const SourceGroup& list, StagingTree& tree) {
    std::vector<std::string> records;
    for (const SourceFile& file : list.files) {
        const pack::Bytes bytes = file.Read();
        tree.Write(ServerLayout::Join(ServerLayout::RESOURCES_PACKED, file.path), bytes);
        records.push_back(file.path + "|" + ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()));
    }
    // A group without files still gets its list, as an empty file.
    tree.Write(ListFile(list), ServerLayout::JoinRecords(records));
}

void PackedListPublisher::PublishImages(const SourceGroup& list, StagingTree& tree) {
    std::vector<std::string> records;
    for (const SourceFile& file : list.files) {
        const pack::Bytes bytes = file.Read();
        const pack::Bytes packed = pack::LZ4ChunkStreamWriter::Encode(bytes);
        tree.Write(ServerLayout::Join(ServerLayout::RESOURCES_PACKED, file.path + ".lz4"), packed);
        // A 1000-byte image packed to 400 bytes is recorded as path|MD5|1000|400, with the path
        // lacking ".lz4".
        records.push_back(file.path + "|" + ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()) + "|" +
                          std::to_string(packed.size()));
    }
    tree.Write(ListFile(list), ServerLayout::JoinRecords(records));
}

}  // namespace quarnel::publish
