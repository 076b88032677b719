#pragma once

#include "publish/SourceTree.h"
#include "publish/StagingTree.h"

#include <string>

namespace quarnel::publish {

// "Android/": every asset archive as "Resources/<name>.bndl" (an LZ4 chunk
// stream of the ZIP) listed in "Resources/ResourceList.dat", and every package
// as "BasePackage/<pack>.zfp" listed in "BasePackage/BasePackageList.dat" and
// "PatchData/PatchDataList.dat".
//
// An archive's crc is the CRC-32 of its ZIP (the ".bndl" the store keeps) and
// its size the length of the stream to download; its assets are its paths. A
// pack's crc and size are those of the ".zfp". Packs carry their archives and
// last a "ResourceList" entry listing the archives of that pack and of the
// packs before it in name order: the client unpacks packs in that order and
// records each pack only after it is unpacked, so the stored resource list
// never names an archive that is not in place.
class AssetPublisher {
public:
    static void Publish(const SourceTree& source, const std::string& resourceVersion, StagingTree& tree);
};

}  // namespace quarnel::publish
