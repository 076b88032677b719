/*
 * Publishes the asset archives and packages of a scanned source into a staging tree, together with
 * the lists that describe them. Each archive is checked, zipped, encoded as an LZ4 chunk stream
 * and written, and its list entry is collected; a package then bundles the ZIPs of its archives
 * with a resource list. The loose archives go first, then the packages in source order, and the
 * server's lists are written at the end from the collected entries. Committing the tree is left to
 * the caller.
 */
#include "publish/AssetPublisher.h"

#include "pack/LZ4ChunkStreamWriter.h"
#include "pack/ZlibFilesPack.h"
#include "publish/AssetArchiveWriter.h"
#include "publish/ServerLayout.h"
#include "publish/SourceError.h"
#include "resource/BundleContainer.h"
#include "resource/CRC.h"
#include "resource/RMSGlobal.h"

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetKind.h"
#include "platform/core/Log.h"

#include <filesystem>

namespace quarnel::publish {
namespace {

// The ZIP is kept beside its list entry because a pack carries these same bytes, the ones the crc
// was taken over.
struct PublishedArchive {
    BundleInfo info;
    pack::Bytes zip;
};

std::int64_t Crc32(const pack::Bytes& bytes) {
    return CRC::CalculateDigest(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
}

// Prefabs, atlases and particle effects load here as the client would load
// them, so that a broken one stops the publication instead of a game.
void CheckAssets(const SourceGroup& archive, const std::string& sourcePath) {
    // Files the decoder asks for are looked up by exact path in this archive alone, so an asset
    // that needs a picture from another archive does not pass the check.
    const auto readFile = [&archive](std::string_view path) {
        for (const SourceFile& file : archive.files) {
            if (file.path == path) return file.Read();
        }
        throw platform::FormatError("the archive has no " + std::string(path));
    };
    for (const SourceFile& file : archive.files) {
        const platform::AssetKind kind = platform::AssetKindOf(file.path);
        if (kind != platform::AssetKind::ObjectTemplate && kind != platform::AssetKind::Atlas &&
            kind != platform::AssetKind::ParticleEffect) {
            continue;
        }
        try {
            platform::AssetDecoder::Decode(file.path, file.Read(), readFile);
        } catch (const platform::FormatError& e) {
            throw SourceError(sourcePath + "/" + e.what());
        }
    }
}

PublishedArchive PublishArchive(const SourceGroup& archive, const std::string& sourcePath, StagingTree& tree) {
    CheckAssets(archive, sourcePath);
    PublishedArchive published;
    published.zip = AssetArchiveWriter::Write(archive.files);
    const pack::Bytes stream = pack::LZ4ChunkStreamWriter::Encode(published.zip);
    tree.Write(ServerLayout::Join(ServerLayout::RESOURCES, archive.name + ".bndl"), stream);
    std::vector<std::string> assets;
    for (const SourceFile& file : archive.files) assets.push_back(file.path);
    // The crc and the size measure different bytes: for a ZIP of 1000 bytes that encodes to a
    // stream of 1010, the crc covers the 1000 and the size is 1010.
    published.info = BundleInfo(archive.name, sourcePath, Crc32(published.zip), static_cast<std::int64_t>(stream.size()),
                                false, std::move(assets), {});
    return published;
}

BundleContainer ListOf(const std::string& version) {
    BundleContainer list;
    list.version = version;
    return list;
}

BundleInfo PublishPackage(const SourcePackage& package, const std::vector<PublishedArchive>& archives,
                          const BundleContainer& resourceList, StagingTree& tree) {
    std::vector<pack::ZSourceData> entries;
    std::vector<std::string> contents;
    for (const PublishedArchive& archive : archives) {
        // The entry has the bare archive name and holds the ZIP, not the LZ4 stream; the contents
        // list names the same archive with its extension, so "hud" appears there as "hud.bndl".
        entries.push_back({archive.info.name, archive.zip, {}});
        contents.push_back(archive.info.name + ".bndl");
    }
    const std::string list = resourceList.ToText();
    entries.push_back({"ResourceList", pack::Bytes(list.begin(), list.end()), {}});
    contents.push_back(std::string(ServerLayout::RESOURCE_LIST));

    const std::filesystem::path file = tree.Claim(ServerLayout::Join(ServerLayout::BASE_PACKAGE, package.name + ".zfp"));
    // GeneratePack writes the pack straight to the claimed path, so the crc below can be taken
    // from the file only after this call.
    const std::int64_t size = pack::ZlibFilesPack::GeneratePack(file, entries);
    return BundleInfo(package.name, "packages/" + package.name, RMSGlobal::GetFileCRC(file), size, false,
                      std::move(contents), {});
}

}  // namespace

void AssetPublisher::Publish(const SourceTree& source, const std::string& resourceVersion, StagingTree& tree) {
    BundleContainer resourceList = ListOf(resourceVersion);
    for (const SourceGroup& archive : source.archives) {
        resourceList.bundles[archive.name] = PublishArchive(archive, "archives/" + archive.name, tree).info;
    }

    BundleContainer packageList = ListOf(resourceVersion);
    // Grows from pack to pack and is embedded in each: if pack "a" carries "x" and pack "b"
    // carries "y", the list in "a" names "x" and the list in "b" names "x" and "y". Loose archives
    // are left out, since no pack delivers them.
    BundleContainer packedSoFar = ListOf(resourceVersion);
    for (const SourcePackage& package : source.packages) {
        // Lives for one package only, so the ZIPs of a finished package are freed before the next
        // one is built.
        std::vector<PublishedArchive> archives;
        for (const SourceGroup& archive : package.archives) {
            archives.push_back(PublishArchive(archive, "packages/" + package.name + "/" + archive.name, tree));
            resourceList.bundles[archive.name] = archives.back().info;
            packedSoFar.bundles[archive.name] = archives.back().info;
        }
        // Must follow the loop above, or the embedded list would miss this pack's own archives.
        packageList.bundles[package.name] = PublishPackage(package, archives, packedSoFar, tree);
    }
    if (!source.archives.empty() && source.packages.empty()) {
        platform::Log::Warning(
            "publish: no packages: the client takes its first resource list from a base package, so it will not "
            "download these archives");
    }

    // Only here does resourceList hold both the loose and the packed archives.
    tree.Write(ServerLayout::Join(ServerLayout::RESOURCES, ServerLayout::RESOURCE_LIST), resourceList.ToText());
    tree.Write(ServerLayout::Join(ServerLayout::BASE_PACKAGE, ServerLayout::BASE_PACKAGE_LIST), packageList.ToText());
    // Every current pack: the client fetches only those whose crc differs
    // from the ones it holds, always from the base package folder.
    tree.Write(ServerLayout::Join(ServerLayout::PATCH_DATA, ServerLayout::PATCH_DATA_LIST), packageList.ToText());
}

}  // namespace quarnel::publish
