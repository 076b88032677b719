#pragma once

#include "publish/SourceTree.h"
#include "publish/StagingTree.h"

namespace quarnel::publish {

// "ResourcesPacked/": a list "<name>.dat" per group and the files it names.
class PackedListPublisher {
public:
    // Data-pack list: path | MD5 | size; files as they are.
    static void PublishData(const SourceGroup& list, StagingTree& tree);
    // Image-pack list: path | MD5 | size | packed size, MD5 and size of the
    // file itself; each file as an LZ4 chunk stream under path + ".lz4".
    static void PublishImages(const SourceGroup& list, StagingTree& tree);
};

}  // namespace quarnel::publish
